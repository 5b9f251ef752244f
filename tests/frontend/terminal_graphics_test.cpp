#include "frontend/terminal_graphics.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "pc/virtual_pc.h"

namespace frontend::terminal {
namespace {

struct FitCase {
  int columns, rows;
  BlockLayout expected;
};

TEST(TerminalBlocks, FrameIsFittedAtItsShapeAndCentred) {
  const FitCase cases[] = {
      // 80 x 25: 50 dots down, so 66 across; centred in the 80 columns
      {80, 25, {7, 0, 66, 25, 66, 50}},
      // a wide terminal: the height decides
      {200, 60, {20, 0, 160, 60, 160, 120}},
      // a tall terminal: the width decides, the rows below stay unused
      {80, 100, {0, 0, 80, 30, 80, 60}},
      // a huge one: never more dots than pixels
      {1000, 500, {180, 0, 640, 240, 640, 480}},
  };
  for (const FitCase& c : cases) {
    const BlockLayout got = FitBlocks(c.columns, c.rows);
    EXPECT_EQ(got.origin_column, c.expected.origin_column) << c.columns << "x" << c.rows;
    EXPECT_EQ(got.origin_row, c.expected.origin_row) << c.columns << "x" << c.rows;
    EXPECT_EQ(got.columns, c.expected.columns) << c.columns << "x" << c.rows;
    EXPECT_EQ(got.rows, c.expected.rows) << c.columns << "x" << c.rows;
    EXPECT_EQ(got.dots_across, c.expected.dots_across) << c.columns << "x" << c.rows;
    EXPECT_EQ(got.dots_down, c.expected.dots_down) << c.columns << "x" << c.rows;
    EXPECT_LE(got.origin_column + got.columns, c.columns);
    EXPECT_LE(got.rows, c.rows);
  }
}

TEST(TerminalBlocks, RepresentativeColourFavoursWhatIsNotBackground) {
  std::vector<uint8_t> frame(pc::kGraphicsWidth * pc::kGraphicsHeight, 1);
  EXPECT_EQ(RepresentativeColour(frame.data(), 0, 10, 0, 10, 1), 1);  // all background
  frame[5 * pc::kGraphicsWidth + 5] = 15;                                   // one white pixel of 100
  EXPECT_EQ(RepresentativeColour(frame.data(), 0, 10, 0, 10, 1), 15);
  frame[1] = frame[2] = frame[3] = 4;                                   // three red beat one white
  EXPECT_EQ(RepresentativeColour(frame.data(), 0, 10, 0, 10, 1), 4);
  EXPECT_EQ(RepresentativeColour(frame.data(), 20, 30, 20, 30, 1), 1);  // elsewhere unchanged
}

class TerminalBlockGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetVideoToTextMode();
    pc::machine.mode = pc::VideoMode::Graphics640x480;
    pc::machine.frame.fill(1);  // blue background
  }
  static bool IsWhite(pc::Rgb8 c) { return c.red == 255 && c.green == 255 && c.blue == 255; }
};

// One-pixel lines, as the graph's axes and curve are, stay unbroken at the
// terminal's much coarser size.
TEST_F(TerminalBlockGrid, ThinLinesStayVisibleAndUnbroken) {
  for (int x = 0; x < pc::kGraphicsWidth; ++x) pc::machine.frame[237 * pc::kGraphicsWidth + x] = 15;  // a horizontal line
  for (int y = 0; y < pc::kGraphicsHeight; ++y) pc::machine.frame[y * pc::kGraphicsWidth + 333] = 15;  // a vertical one
  Grid grid;
  BuildBlockGrid(80, 25, grid);
  const BlockLayout layout = FitBlocks(80, 25);
  const int line_dot = 237 * layout.dots_down / pc::kGraphicsHeight;
  const int line_column = 333 * layout.dots_across / pc::kGraphicsWidth;
  for (int column = 0; column < grid.columns; ++column) {
    const Cell& cell = CellAt(grid, column, line_dot / 2);
    EXPECT_TRUE(IsWhite(line_dot % 2 == 0 ? cell.foreground : cell.background)) << column;
  }
  for (int row = 0; row < grid.rows; ++row) {
    const Cell& cell = CellAt(grid, line_column, row);
    EXPECT_TRUE(IsWhite(cell.foreground) && IsWhite(cell.background)) << row;
  }
  int white_dots = 0;
  for (const Cell& cell : grid.cells) white_dots += IsWhite(cell.foreground) + IsWhite(cell.background);
  EXPECT_EQ(white_dots, layout.dots_across + layout.dots_down - 1);  // nothing else turned white
  EXPECT_EQ(CellAt(grid, 0, 0).glyph, std::string_view("\u2580"));
}

TEST_F(TerminalBlockGrid, ColoursAreTheDisplayedOnes) {
  Grid grid;
  pc::machine.palette_registers[1] = 4;  // colour 1 now shows the DAC's red
  BuildBlockGrid(80, 25, grid);
  EXPECT_EQ(CellAt(grid, 3, 3).foreground.red, 170);
  EXPECT_EQ(CellAt(grid, 3, 3).background.blue, 0);
  pc::machine.dac[4] = pc::DacEntry{0, 63, 0};
  BuildBlockGrid(80, 25, grid);
  EXPECT_EQ(CellAt(grid, 3, 3).foreground.green, 255);
}

TEST_F(TerminalBlockGrid, MostCommonColourIsTheBackgroundWhateverItsNumber) {
  pc::machine.frame.fill(7);  // light grey background, a blue block in the corner
  for (int y = 0; y < 100; ++y) std::fill_n(pc::machine.frame.begin() + y * pc::kGraphicsWidth, 100, 1);
  Grid grid;
  BuildBlockGrid(80, 25, grid);
  const Cell& corner = CellAt(grid, 0, 0);
  const Cell& middle = CellAt(grid, 40, 12);
  EXPECT_EQ(corner.foreground.blue, 170);
  EXPECT_EQ(corner.foreground.red, 0);
  EXPECT_EQ(middle.foreground.red, 170);  // grey
  EXPECT_EQ(middle.background.red, 170);
}

}  // namespace
}  // namespace frontend::terminal
