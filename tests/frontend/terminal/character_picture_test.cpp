#include "frontend/terminal/character_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pc/drawing_record.h"
#include "pc/graphics.h"
#include "pc/virtual_pc.h"

namespace frontend::terminal {
namespace {

TEST(TerminalPicture, FillsTheRowsAtNearItsShapeButNeverNarrowerThanTheTextScreen) {
  struct Case {
    int columns, rows;
    PictureLayout expected;
  };
  const Case cases[] = {
      {80, 25, {0, 0, 80, 25}},     // 4:3 would want 66 columns: the texts need 80
      {80, 23, {0, 0, 80, 23}},     // tmux's pane in a default terminal
      {100, 25, {10, 0, 80, 25}},   // centred
      {200, 60, {20, 0, 160, 60}},  // the height decides
      {120, 60, {0, 0, 120, 60}},   // the width decides
  };
  for (const Case& c : cases) {
    const PictureLayout got = FitPicture(c.columns, c.rows);
    EXPECT_EQ(got.origin_column, c.expected.origin_column) << c.columns << "x" << c.rows;
    EXPECT_EQ(got.origin_row, c.expected.origin_row) << c.columns << "x" << c.rows;
    EXPECT_EQ(got.columns, c.expected.columns) << c.columns << "x" << c.rows;
    EXPECT_EQ(got.rows, c.expected.rows) << c.columns << "x" << c.rows;
  }
}

TEST(TerminalPicture, BrailleGlyphsCoverTheWholeBlock) {
  EXPECT_EQ(std::string(BrailleGlyph(0x00)), "\u2800");
  EXPECT_EQ(std::string(BrailleGlyph(0x01)), "\u2801");  // the top left dot
  EXPECT_EQ(std::string(BrailleGlyph(0x80)), "\u2880");  // the bottom right dot
  EXPECT_EQ(std::string(BrailleGlyph(0xFF)), "\u28FF");
}

class TerminalPictureGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::ResetVideoToTextMode();
    pc::machine.mode = pc::VideoMode::Graphics640x480;
    pc::machine.frame.fill(0);
  }
  void TearDown() override { pc::ResetVideoToTextMode(); }
  static void Plot(int x, int y, uint8_t colour) { pc::machine.frame[static_cast<size_t>(y * pc::kGraphicsWidth + x)] = colour; }
  static bool Same(pc::Rgb8 a, pc::Rgb8 b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }
  // The dots set in a cell, or 0 when it holds no Braille character.
  static int Dots(const Cell& cell) {
    const std::string glyph = cell.glyph;
    if (glyph.size() != 3 || static_cast<uint8_t>(glyph[0]) != 0xE2) return 0;
    const int code = ((glyph[1] & 0x3F) << 6) | (glyph[2] & 0x3F);
    return __builtin_popcount(static_cast<unsigned>(code - 0x800));
  }
  // The dots of one dot row (0 to 3) of a cell.
  static int DotsInRow(const Cell& cell, int dot_row) {
    const std::string glyph = cell.glyph;
    if (glyph.size() != 3 || static_cast<uint8_t>(glyph[0]) != 0xE2 || static_cast<uint8_t>(glyph[1]) < 0xA0) return 0;
    const int bits = (((glyph[1] & 0x3F) << 6) | (glyph[2] & 0x3F)) - 0x800;
    const int masks[] = {0x09, 0x12, 0x24, 0xC0};
    return __builtin_popcount(static_cast<unsigned>(bits & masks[dot_row]));
  }
  static std::string RowText(const Grid& grid, int row) {
    std::string text;
    for (int column = 0; column < grid.columns; ++column) text += CellAt(grid, column, row).glyph;
    return text;
  }
};

// One-pixel lines, as the graph's axes are, stay unbroken at the
// terminal's coarse size; nothing else gets a dot.
TEST_F(TerminalPictureGrid, ThinLinesStayUnbroken) {
  for (int x = 0; x < pc::kGraphicsWidth; ++x) Plot(x, 237, 14);
  for (int y = 0; y < pc::kGraphicsHeight; ++y) Plot(333, y, 14);
  Grid grid;
  CharacterPicture().Build(pc::machine, 80, 25, grid);
  const int line_row = 237 * 25 / pc::kGraphicsHeight;
  const int line_column = 333 * 80 / pc::kGraphicsWidth;
  int dots = 0;
  for (int column = 0; column < grid.columns; ++column) {
    EXPECT_GE(Dots(CellAt(grid, column, line_row)), 1) << column;
    EXPECT_TRUE(Same(CellAt(grid, column, line_row).foreground, pc::DisplayedColour(14))) << column;
  }
  for (int row = 0; row < grid.rows; ++row) {
    if (row == line_row) continue;  // the crossing
    EXPECT_EQ(Dots(CellAt(grid, line_column, row)), 4) << row;
  }
  for (const Cell& cell : grid.cells) dots += Dots(cell);
  EXPECT_EQ(dots, 160 + 100 - 1);  // a dot row across, a dot column down, crossing once
  EXPECT_EQ(std::string(CellAt(grid, 0, 0).glyph), " ");
}

// The graph's grid: dotted lines in the commonest line colour. They are
// thinned and dimmed, and where the curve crosses them its colour wins.
TEST_F(TerminalPictureGrid, DottedGridIsThinnedAndDimmedAndTheCurveWins) {
  for (int x = 0; x < pc::kGraphicsWidth; x += 8) Plot(x, 101, 15);  // dotted: one pixel in eight
  for (int x = 0; x < pc::kGraphicsWidth; ++x) Plot(x, 300, 15);     // solid, same colour
  for (int gx = 20; gx < pc::kGraphicsWidth; gx += 20)
    for (int y = 0; y < pc::kGraphicsHeight; ++y)
      if (y % 8 < 5) Plot(gx, y, 15);                                // dashed, upright
  for (int y = 0; y < pc::kGraphicsHeight; ++y) Plot(200, y, 10);    // the curve, crossing everything
  Grid grid;
  CharacterPicture().Build(pc::machine, 200, 60, grid);
  const PictureLayout layout = FitPicture(200, 60);
  const int dotted_dot = 101 * layout.rows * 4 / pc::kGraphicsHeight, solid_dot = 300 * layout.rows * 4 / pc::kGraphicsHeight;
  const int solid_row = solid_dot / 4;
  int dotted = 0, solid = 0;
  for (int column = 0; column < grid.columns; ++column) {
    dotted += DotsInRow(CellAt(grid, column, dotted_dot / 4), dotted_dot % 4);
    solid += DotsInRow(CellAt(grid, column, solid_row), solid_dot % 4);
  }
  EXPECT_GE(solid, layout.columns * 2 - 2);  // a solid line stays whole
  EXPECT_LE(dotted, solid / 3);              // a dotted one stays dotted
  EXPECT_GT(dotted, 0);
  const pc::Rgb8 white = pc::DisplayedColour(15);
  const Cell& grid_cell = CellAt(grid, 0, solid_row);
  EXPECT_LT(grid_cell.foreground.red, white.red);  // dim
  const int curve_column = 200 * layout.columns / pc::kGraphicsWidth;
  for (int row = 0; row < grid.rows; ++row) {
    const Cell& cell = CellAt(grid, curve_column, row);
    EXPECT_TRUE(Same(cell.foreground, pc::DisplayedColour(10))) << row;
    EXPECT_EQ(Dots(cell), 4) << row;  // its own dots only, not the grid's beside them
  }
}

TEST_F(TerminalPictureGrid, ColoursAreTheDisplayedOnes) {
  for (int x = 0; x < pc::kGraphicsWidth; ++x) Plot(x, 10, 1);
  pc::machine.palette_registers[1] = 4;  // colour 1 now shows the DAC's red
  Grid grid;
  CharacterPicture().Build(pc::machine, 80, 25, grid);
  EXPECT_EQ(CellAt(grid, 3, 0).foreground.red, 170);
  pc::machine.dac[4] = pc::DacEntry{0, 63, 0};
  CharacterPicture().Build(pc::machine, 80, 25, grid);
  EXPECT_EQ(CellAt(grid, 3, 0).foreground.green, 255);
  EXPECT_EQ(CellAt(grid, 3, 0).background.red, 0);
}

// Texts drawn by the graphics layer come out as characters at their
// nearest cells, in their colours, and their pixels leave no dots; a text
// filled over is gone; two texts meeting on a row are kept apart.
TEST_F(TerminalPictureGrid, TextsAreCharactersAtTheirNearestCells) {
  ASSERT_EQ(pc::gfx::Start(), pc::gfx::kOk);
  pc::gfx::SetColour(14);
  pc::gfx::WriteTextAt(80, 424, "Block Size");
  pc::gfx::SetColour(15);
  pc::gfx::WriteTextAt(80, 400, "gone");
  pc::gfx::EmptyBar(70, 398, 120, 410);
  pc::gfx::WriteTextAt(400, 440, "upper");
  pc::gfx::WriteTextAt(400, 448, "lower");  // 8 pixels lower: the same row at 80 x 25
  pc::gfx::SetTextDirection(pc::gfx::TextDirection::Upward);
  pc::gfx::WriteTextAt(20, 200, "Rate");
  Grid grid;
  CharacterPicture().Build(pc::machine, 80, 25, grid);
  const int row = 428 * 25 / 480;
  EXPECT_NE(RowText(grid, row).find("Block Size"), std::string::npos) << RowText(grid, row);
  const Cell& letter = CellAt(grid, 10, row);
  EXPECT_EQ(std::string(letter.glyph), "B");
  EXPECT_TRUE(Same(letter.foreground, pc::DisplayedColour(14)));
  for (int r = 0; r < grid.rows; ++r) EXPECT_EQ(RowText(grid, r).find("gone"), std::string::npos) << r;
  int dots = 0;
  for (const Cell& cell : grid.cells) dots += Dots(cell);
  EXPECT_EQ(dots, 0);  // every pixel drawn was a text's
  const int upper_row = 444 * 25 / 480;  // the first drawn keeps its row
  EXPECT_NE(RowText(grid, upper_row).find("upper"), std::string::npos);
  EXPECT_NE(RowText(grid, upper_row + 1).find("lower"), std::string::npos);  // below it, as drawn
  std::string down;  // the upward text read from the top
  for (int r = 0; r < grid.rows; ++r) {
    const std::string glyph = CellAt(grid, 16 * 80 / 640, r).glyph;  // its middle is at x = 16
    if (glyph != " ") down += glyph;
  }
  EXPECT_EQ(down, "Rate");
}

// Lines closer together than the rows keep their order: pushed down where
// there is room, crowded upwards where they would run off the bottom. A
// line beside them (not covering any) keeps its own row.
TEST_F(TerminalPictureGrid, CrowdedLinesKeepTheirOrder) {
  struct Case {
    int rows, first_y, spacing, lines;
  } cases[] = {
      {25, 300, 10, 4},  // pushed down
      {23, 420, 12, 5},  // the last ones at the bottom, crowded up
      {24, 400, 13, 7},  // an analysis legend's spacing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rows << " rows, " << c.lines << " lines");
    ASSERT_EQ(pc::gfx::Start(), pc::gfx::kOk);
    pc::gfx::ClearScreen();
    for (int k = 0; k < c.lines; ++k) pc::gfx::WriteTextAt(100, c.first_y + k * c.spacing, "line " + std::to_string(k));
    pc::gfx::WriteTextAt(500, c.first_y + 4, "beside");
    Grid grid;
    CharacterPicture().Build(pc::machine, 80, c.rows, grid);
    int previous = -1;
    for (int k = 0; k < c.lines; ++k) {
      int row = -1;
      for (int r = 0; r < grid.rows; ++r)
        if (RowText(grid, r).find("line " + std::to_string(k)) != std::string::npos) row = r;
      EXPECT_GT(row, previous) << k;
      previous = row;
    }
    EXPECT_NE(RowText(grid, (c.first_y + 8) * c.rows / 480).find("beside"), std::string::npos);
  }
}

// With more lines than rows, the top ones of the crowd go beside the lines
// of other rows instead of being lost: the title stays whole, the lowest
// lines keep their rows in order, and every line is on the picture once.
TEST_F(TerminalPictureGrid, MoreLinesThanRowsGoSideBySide) {
  ASSERT_EQ(pc::gfx::Start(), pc::gfx::kOk);
  pc::gfx::WriteTextAt(80, 0, "Title of the picture");
  for (int k = 0; k < 30; ++k) pc::gfx::WriteTextAt(100, 200 + k * 9, "line " + std::to_string(k) + ";");
  Grid grid;
  CharacterPicture().Build(pc::machine, 80, 23, grid);
  EXPECT_NE(RowText(grid, 0).find("Title of the picture"), std::string::npos) << RowText(grid, 0);
  EXPECT_NE(RowText(grid, 22).find("line 29;"), std::string::npos) << RowText(grid, 22);
  EXPECT_NE(RowText(grid, 21).find("line 28;"), std::string::npos) << RowText(grid, 21);
  for (int k = 0; k < 30; ++k) {
    int found = 0;
    for (int row = 0; row < grid.rows; ++row) {
      const std::string text = RowText(grid, row);
      for (size_t at = text.find("line " + std::to_string(k) + ";"); at != std::string::npos;
           at = text.find("line " + std::to_string(k) + ";", at + 1))
        ++found;
    }
    EXPECT_EQ(found, 1) << k;
  }
}

// A legend row lies under the curves: a curve drawn over it, in the row's
// own colour or another, shows its dots in the cells of the letters it
// crosses; the other letters stay. A curve beside the row leaves it whole,
// and so does one that crosses a letter only where the letter reaches into
// the next cell (a text 4 pixels off the cells), whose own cell then has no
// dot to show.
TEST_F(TerminalPictureGrid, ACurveOverALegendRowShowsThroughItsLetters) {
  struct Case {
    const char* name;
    uint8_t curve_colour;
    int curve_y;
    int text_x, first_column;   // where the text is drawn, and its first cell
    int curve_from_x, curve_to_x;
    std::string row_text;   // the legend's cells, from its first column
  };
  const std::string dots = "\u2824";   // the cell's third row of dots: the curve's line
  const Case cases[] = {
      // Over the letters of columns 28 to 31: "R) d".
      {"the row's own colour", 10, 394, 192, 24, 224, 255, "C: (" + dots + dots + dots + dots + "isk"},
      {"another colour", 11, 394, 192, 24, 224, 255, "C: (" + dots + dots + dots + dots + "isk"},
      {"beside the row", 11, 420, 192, 24, 224, 255, "C: (R) disk"},
      // The R's pixels 228 to 235, its cell 29's 232 to 239.
      {"over a letter outside its cell", 11, 394, 196, 25, 228, 229, "C: (R) disk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(pc::gfx::Start(), pc::gfx::kOk);
    for (int x = 0; x < pc::kGraphicsWidth; x += 2) Plot(x, 100, 15);   // a white frame line, thinned
    pc::gfx::SetColour(10);
    pc::gfx::SetJustify(pc::gfx::HorizontalJustify::Left, pc::gfx::VerticalJustify::Centre);
    pc::gfx::WriteTextAt(c.text_x, 395, "C: (R) disk");   // 11 columns at 80 x 25
    pc::gfx::SetColour(c.curve_colour);
    pc::gfx::Line(c.curve_from_x, c.curve_y, c.curve_to_x, c.curve_y);
    Grid grid;
    CharacterPicture().Build(pc::machine, 80, 25, grid);
    const int row = 395 * 25 / pc::kGraphicsHeight;
    std::string legend;
    for (int column = c.first_column; column < c.first_column + 11; ++column) legend += CellAt(grid, column, row).glyph;
    EXPECT_EQ(legend, c.row_text);
    if (c.row_text != "C: (R) disk") {
      EXPECT_TRUE(Same(CellAt(grid, 29, row).foreground, pc::DisplayedColour(c.curve_colour)));
    }
    EXPECT_TRUE(Same(CellAt(grid, c.first_column, row).foreground, pc::DisplayedColour(10)));
  }
}

// The texts a display of cells shows, from the one display list: a text
// drawn over another, or a box filled over part of one, leaves only the
// later; a box filled wholly over one forgets it there too; clearing the
// screen forgets them all.
TEST_F(TerminalPictureGrid, TheTextsShownFollowWhatIsDrawnOverThem) {
  ASSERT_EQ(pc::gfx::Start(), pc::gfx::kOk);
  auto shown = [] {
    std::vector<pc::drawing::TextShown> texts;
    pc::drawing::TextsShown(pc::drawing::Drawn(), texts);
    std::vector<std::string> out;
    for (const auto& text : texts) out.push_back(text.text);
    return out;
  };
  pc::gfx::WriteTextAt(80, 100, "one");
  pc::gfx::WriteTextAt(80, 100, "two");  // drawn over the first
  pc::gfx::WriteTextAt(80, 200, "half");
  pc::gfx::WriteTextAt(80, 300, "whole");
  pc::gfx::WriteLabelAt(300, 100, "label");
  EXPECT_EQ(shown(), (std::vector<std::string>{"two", "half", "whole", "label"}));
  pc::gfx::EmptyBar(90, 195, 200, 210);   // over part of "half"
  pc::gfx::EmptyBar(70, 290, 200, 310);   // over all of "whole"
  EXPECT_EQ(shown(), (std::vector<std::string>{"two", "label"}));
  size_t texts_listed = 0;
  for (const auto& p : pc::drawing::Drawn()) texts_listed += p.kind == pc::drawing::Kind::Text;
  EXPECT_EQ(texts_listed, 4u) << "the list keeps the one drawn over and the one covered in part, for the vector outputs";
  pc::gfx::ClearScreen();
  EXPECT_TRUE(shown().empty());
}

}  // namespace
}  // namespace frontend::terminal
