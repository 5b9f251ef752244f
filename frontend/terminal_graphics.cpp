/*
 * Shrinks the PC's graphics frame to terminal cells. BuildBlockGrid asks FitBlocks for the layout,
 * finds the frame's most frequent colour as its background, has RepresentativeColour reduce a
 * rectangle of pixels to one colour number per dot, and then pairs dot rows into cells. The result
 * is a grid like the text screen's, ready to be compared with a shadow grid.
 */
#include "frontend/terminal_graphics.h"

#include <algorithm>
#include <array>
#include <vector>

namespace frontend::terminal {

namespace {

constexpr const char* kUpperHalfBlock = "\xE2\x96\x80";  // U+2580

uint8_t MostFrequentColour(const uint8_t* frame, size_t count) {
  std::array<size_t, 16> seen{};
  for (size_t i = 0; i < count; ++i) ++seen[frame[i] & 15];
  return static_cast<uint8_t>(std::max_element(seen.begin(), seen.end()) - seen.begin());
}

}  // namespace

// An 80 x 24 terminal has 48 dot rows, which allow 48 x 4 / 3 = 64 dots across; down is (64 x 3 +
// 2) / 4 = 48, the 2 rounding to nearest, so 24 cell rows, centred from column 8.
BlockLayout FitBlocks(int terminal_columns, int terminal_rows) {
  BlockLayout layout;
  // A cell is about twice as tall as wide, so its two dots are square.
  int across = std::min(terminal_columns, terminal_rows * 2 * 4 / 3);
  across = std::clamp(across, 1, pc::kGraphicsWidth);
  int down = std::clamp((across * 3 + 2) / 4, 1, std::min(pc::kGraphicsHeight, terminal_rows * 2));
  layout.dots_across = across;
  layout.dots_down = down;
  layout.columns = across;
  layout.rows = (down + 1) / 2;
  layout.origin_column = std::max(0, (terminal_columns - across) / 2);
  layout.origin_row = 0;
  return layout;
}

uint8_t RepresentativeColour(const uint8_t* frame, int x0, int x1, int y0, int y1, uint8_t background) {
  std::array<int, 16> seen{};
  for (int y = y0; y < y1; ++y) {
    const uint8_t* line = frame + static_cast<size_t>(y) * pc::kGraphicsWidth;
    for (int x = x0; x < x1; ++x) ++seen[line[x] & 15];
  }
  // The background's count is dropped so that a few pixels can outvote it: 9 of colour 15 among 91
  // of background give 15. Only a rectangle without other colours gives the background.
  seen[background & 15] = 0;
  const auto most = std::max_element(seen.begin(), seen.end());
  return *most == 0 ? background : static_cast<uint8_t>(most - seen.begin());
}

void BuildBlockGrid(int terminal_columns, int terminal_rows, Grid& grid) {
  const BlockLayout layout = FitBlocks(terminal_columns, terminal_rows);
  if (grid.columns != layout.columns || grid.rows != layout.rows || grid.origin_column != layout.origin_column ||
      grid.origin_row != layout.origin_row) {
    ShapeGrid(grid, layout.origin_column, layout.origin_row, layout.columns, layout.rows);
  }
  const uint8_t* frame = pc::machine.frame.data();
  const uint8_t background = MostFrequentColour(frame, pc::machine.frame.size());
  std::array<pc::Rgb8, 16> colours;
  for (int i = 0; i < 16; ++i) colours[i] = pc::DisplayedColour(i);

  // An odd last dot row is filled with the background. Kept from frame to
  // frame: a frame is drawn without taking memory.
  static std::vector<uint8_t> dots;
  dots.assign(static_cast<size_t>(layout.dots_across) * layout.rows * 2, background);
  for (int dy = 0; dy < layout.dots_down; ++dy) {
    const int y0 = dy * pc::kGraphicsHeight / layout.dots_down;
    const int y1 = std::max(y0 + 1, (dy + 1) * pc::kGraphicsHeight / layout.dots_down);
    for (int dx = 0; dx < layout.dots_across; ++dx) {
      // A rectangle ends where the next begins, so no pixel is skipped or counted twice: with 64
      // dots across, dot 3 covers pixels 30 to 39.
      const int x0 = dx * pc::kGraphicsWidth / layout.dots_across;
      const int x1 = std::max(x0 + 1, (dx + 1) * pc::kGraphicsWidth / layout.dots_across);
      dots[static_cast<size_t>(dy) * layout.dots_across + dx] = RepresentativeColour(frame, x0, x1, y0, y1, background);
    }
  }
  for (int row = 0; row < layout.rows; ++row) {
    for (int column = 0; column < layout.columns; ++column) {
      Cell& cell = CellAt(grid, column, row);
      cell.glyph = kUpperHalfBlock;
      // Cell row 5 takes dot rows 10 and 11.
      cell.foreground = colours[dots[static_cast<size_t>(2 * row) * layout.dots_across + column]];
      cell.background = colours[dots[static_cast<size_t>(2 * row + 1) * layout.dots_across + column]];
      cell.blink = false;
    }
  }
}

}  // namespace frontend::terminal
