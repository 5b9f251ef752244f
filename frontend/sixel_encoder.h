#pragma once
// The graphics frame as a sixel image, for terminals that show sixels.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/virtual_pc.h"

namespace frontend::sixel {

// A picture of colour numbers (0 to 15), rows from the top.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// The picture resized to width x height by taking the nearest source pixel.
// On a reduction each result pixel takes the rarest colour of the source
// pixels it covers (the picture's background losing a tie), so a one-pixel
// line of the graph does not vanish.
IndexedImage Scale(const uint8_t* source, int source_width, int source_height, int width, int height);

// The whole sixel sequence: DCS q with the raster size, the 16 colour
// registers, the bands of six rows, ST.
std::string Encode(const IndexedImage& image, const std::array<pc::Rgb8, 16>& colours);
void EncodeInto(const IndexedImage& image, const std::array<pc::Rgb8, 16>& colours, std::string& out);

}  // namespace frontend::sixel
