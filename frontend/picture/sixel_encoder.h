#pragma once
// The graphics frame as a sixel image, for terminals that show sixels.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "pc/virtual_pc.h"

namespace frontend::picture {

// A picture of colour register numbers, rows from the top.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// The picture resized to width x height by taking the nearest source pixel:
// for an enlargement by a whole factor each pixel becomes a square block.
IndexedImage Scale(const uint8_t* source, int source_width, int source_height, int width, int height);

// A reduced picture with the registers it needs: the 16 colours first, then
// the blends the reduction made.
struct Reduced {
  IndexedImage image;
  std::vector<pc::Rgb8> colours;
};
constexpr int kMaxRegisters = 256;
// The picture reduced to width x height (not larger than the source) by
// averaging the colours of the source area each result pixel covers, so a
// letter's strokes become shades instead of being dropped row by row or
// column by column. A pixel covered by one colour keeps that colour exactly.
Reduced Reduce(const uint8_t* source, int source_width, int source_height, const std::array<pc::Rgb8, 16>& colours,
               int width, int height);

// The whole sixel sequence: DCS q with the raster size, the colour registers
// (at most kMaxRegisters), the bands of six rows, ST.
std::string EncodeSixel(const IndexedImage& image, const std::array<pc::Rgb8, 16>& colours);
void EncodeSixelInto(const IndexedImage& image, std::span<const pc::Rgb8> colours, std::string& out);

}  // namespace frontend::picture
