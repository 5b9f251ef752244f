#pragma once
// Pictures as PNG files: the snaps' indexed frames, and plain RGB pictures
// for whoever writes one to a file.
#include <array>
#include <cstdint>
#include <vector>

#include "pc/virtual_pc.h"

namespace frontend::picture {

// An 8-bit RGB picture, three bytes a pixel, rows from the top, as PNG
// (8-bit truecolour, no interlace). Empty when rgb is not width x height x 3
// bytes.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb, int width, int height);

// A picture of colour numbers 0 to 15, one byte a pixel, with the colours
// they show as, as PNG (8-bit indexed, a 16-entry palette). Empty when
// indices is not width x height bytes.
std::vector<uint8_t> EncodeIndexedPng(const std::vector<uint8_t>& indices, const std::array<pc::Rgb8, 16>& palette,
                                      int width, int height);

}  // namespace frontend::picture
