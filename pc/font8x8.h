#pragma once
// The graphics screen's 8 x 8 bitmap font: one byte per pixel row from the
// top, the most significant bit leftmost. Printable ASCII only; any other
// code is drawn as a blank cell.
#include <array>
#include <cstdint>

namespace pc {

constexpr int kFontFirst = 32;
constexpr int kFontLast = 126;
extern const std::array<std::array<uint8_t, 8>, kFontLast - kFontFirst + 1> kFont8x8;

// The shape of one character code (a blank one outside 32 to 126).
const std::array<uint8_t, 8>& FontGlyph(uint8_t code);

}  // namespace pc
