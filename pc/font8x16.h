#pragma once
// The display's own 8 x 16 character shapes, code page 437 order: 16 bytes a
// code, one byte per pixel row from the top, the most significant bit
// leftmost. Made at build time from Debian's console fonts
// (console-setup-linux) by tools/make_font8x16.
#include <array>
#include <cstdint>

namespace pc {

extern const std::array<uint8_t, 256 * 16> kFont8x16;

}  // namespace pc
