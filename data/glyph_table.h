#pragma once
// The program's own character shapes for codes 128 to 235, 8 x 16 each, one
// byte per pixel row from the top, the most significant bit leftmost.
//   128-132  an hourglass running down in five stages; 133-134 the hourglass
//            lying on its side while it is turned over (two cells)
//   135-142  four two-cell frames of a read head sweeping over a platter
//   143      a small diskette
//   144-147  a spinning platter, a quarter turn a frame
//   148-150  a tap over three cells; 151-171 the glass below it filling up
//   172-175  tick, cross, arrow up, arrow down
//   176-223  the usual shading, box-drawing and block shapes
//   224-226  a dot pulsing small, middle, large
//   227-235  a rocket on the ground, rising, and its burst fading
#include <array>
#include <cstdint>

namespace data {

constexpr int kGlyphFirstCode = 128;
constexpr int kGlyphCodes = 108;
constexpr int kGlyphRows = 16;
using GlyphTable = std::array<uint8_t, kGlyphCodes * kGlyphRows>;

const GlyphTable& Glyphs();

}  // namespace data
