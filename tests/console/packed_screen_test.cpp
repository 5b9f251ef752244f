// The packed screen format, the packer and its sources, the title panel
// cell by cell and the exit screen.
#include "console/packed_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "console/text_utils.h"
#include "data/packed_screens.h"
#include "tests/console/screen_helpers.h"

namespace {

namespace con = pc::con;
using console::ScreenCell;
using testsupport::CellAt;
using testsupport::ScreenRow;
using testsupport::StartConsole;

// The folder is fixed at build time, so the tests can be run from anywhere. Binary mode keeps the
// line ends as they are. A file that cannot be opened gives an empty string here, not an error.
std::string ReadSource(const std::string& name) {
  std::ifstream in(std::string(RATEBOX_SOURCE_DIR) + "/data/screens/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DrawPackedScreen, FollowsEveryCodeOfTheFormat) {
  StartConsole("");
  // The attribute builds up as the codes come: 14 gives 0x0E, 20 puts 20 - 16 = 4 in the
  // background for 0x4E, 27 adds the blink bit for 0xCE, and 17 sets background 1 and drops the
  // blink for 0x1E. The counts after 25 and 26 are one less than the cells drawn: 25, 2 fills
  // columns 8 to 10 and 26, 3 fills 11 to 14.
  const std::vector<uint8_t> packed = {
      'A',              // attribute still 0
      14, 'B',          // yellow on black
      20, 'C',          // background red, foreground kept
      27, 'D',          // blink on
      17, 'E',          // background blue clears the blink
      28, 29, 30, 31,   // ignored
      25, 2,            // three blanks
      26, 3, '*',       // four stars
      26, 0, 1,         // a character below 32 through the repeat code
      24, 'F',          // next row, back to the line start
      24, 24, 'G'};
  // Drawing starts at column 3, row 5, and code 24 goes back to column 3 rather than column 1,
  // which is why F and G are expected there.
  console::DrawPackedScreen(packed.data(), packed.size(), 3, 5);
  const struct {
    int column, row;
    uint8_t character, attribute;
  } expected[] = {
      {3, 5, 'A', 0x00}, {4, 5, 'B', 0x0E}, {5, 5, 'C', 0x4E}, {6, 5, 'D', 0xCE},
      {7, 5, 'E', 0x1E}, {8, 5, ' ', 0x1E}, {10, 5, ' ', 0x1E}, {11, 5, '*', 0x1E},
      {14, 5, '*', 0x1E}, {15, 5, 1, 0x1E}, {3, 6, 'F', 0x1E}, {3, 8, 'G', 0x1E},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(CellAt(e.column, e.row).character, e.character) << e.column << "," << e.row;
    EXPECT_EQ(CellAt(e.column, e.row).attribute, e.attribute) << e.column << "," << e.row;
  }
  EXPECT_EQ(CellAt(16, 5).character, ' ');
  // The character alone would prove nothing, since a drawn blank looks the same. A drawn cell
  // would carry 0x1E, so 0x07 shows that drawing ended at column 15.
  EXPECT_EQ(CellAt(16, 5).attribute, 0x07);  // untouched
}

TEST(DrawPackedScreen, TheLengthCountsTheBytesBehindTheRunCodes) {
  StartConsole("");
  const std::vector<uint8_t> packed = {26, 4, 'x', 'y', 'z'};
  // The four bytes are 26, 4, 'x' and 'y': the count and character of a run use up length like
  // other bytes. That gives five x and one y, and leaves 'z' out.
  console::DrawPackedScreen(packed.data(), 4, 1, 1);  // stops before 'y'
  EXPECT_EQ(ScreenRow(1).substr(0, 7), "xxxxxy ");
}

TEST(DrawPackedScreen, CellsPastTheLastRowAreDropped) {
  StartConsole("");
  // From row 24 the two row codes lead to row 26, below the screen, where the run of 201 cells is
  // dropped. Rows 24 and 25 staying blank shows that it neither wraps nor scrolls the screen.
  const std::vector<uint8_t> packed = {24, 24, 26, 200, '#'};
  console::DrawPackedScreen(packed.data(), packed.size(), 1, 24);
  EXPECT_EQ(CellAt(1, 24).character, ' ');
  EXPECT_EQ(CellAt(1, 25).character, ' ');
}

TEST(PackScreen, UnpacksToTheSameCells) {
  console::ScreenRows rows(3);
  for (auto& row : rows) row.fill(ScreenCell{' ', 0x07});
  // The next cell differs from this one only in the blink bit. Setting a background clears the
  // blink, so the packer must write the background again although the colour is the same.
  rows[0][0] = {'a', 0x8F};             // blinking
  rows[0][1] = {'b', 0x0F};             // blink off again, same colours
  for (int c = 10; c < 20; ++c) rows[0][c] = {0xCD, 0x1E};
  // Written plainly, 7 would be taken for a colour code, so it has to go through the repeat code
  // as 26, 0, 7.
  rows[1][0] = {7, 0x4E};               // below 32
  rows[1][1] = {255, 0x4E};
  // The run reaches the end of the row, and the next row has its one marked cell in column 80, so
  // both check the right edge.
  for (int c = 2; c < 80; ++c) rows[1][c] = {' ', 0x70};
  rows[2][79] = {'z', 0x00};
  const std::vector<uint8_t> packed = console::PackScreen(rows);
  // The cells are compared and not the bytes, so the packer is free to choose between encodings
  // that draw the same.
  EXPECT_EQ(console::UnpackScreen(packed.data(), packed.size()), rows);
}

TEST(PackScreen, TheCommittedScreensAreWhatTheirSourcesPackTo) {
  const struct {
    const char* source;
    const uint8_t* packed;
    size_t length;
    size_t rows;
  } screens[] = {
      {"title_panel.txt", data::kTitlePanel, data::kTitlePanelLength, 11},
      {"exit_screen.txt", data::kExitScreen, data::kExitScreenLength, 22},
  };
  for (const auto& s : screens) {
    const console::ScreenSource parsed = console::ParseScreenSource(ReadSource(s.source));
    ASSERT_EQ(parsed.error, "") << s.source;
    EXPECT_EQ(parsed.rows.size(), s.rows) << s.source;
    // Here the bytes themselves must match. A change to the packer that only picks another
    // encoding therefore also fails this test until the screens are packed again.
    const std::vector<uint8_t> packed = console::PackScreen(parsed.rows);
    EXPECT_EQ(packed, std::vector<uint8_t>(s.packed, s.packed + s.length))
        << s.source << " changed: pack again (data/packed_screens.h)";
  }
}

TEST(ParseScreenSource, RefusesBadSourcesWithTheLine) {
  // Each error is a part of the message, not the whole of it. Sources meant to fail for another
  // reason keep their text and colours equal in rows, as the euro case does with its empty colour
  // row, so that the row count is not what is refused.
  const struct {
    const char* source;
    const char* error;
  } cases[] = {
      {"text\nab\nend\ncolours\nend\n", "differ in rows"},
      {"text\nab\nend\ncolours\nxx\nend\n", "undefined colour 'x'"},
      {"colour x 1\n", "line 1: colour needs two hex digits"},
      {"text\n\xE2\x82\xAC\nend\ncolours\n\nend\n", "outside code page 437"},  // the euro sign
      {"text\nab\n", "missing end"},
      {"hello\n", "line 1: unknown line"},
  };
  for (const auto& c : cases) {
    const console::ScreenSource parsed = console::ParseScreenSource(c.source);
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.source << " -> " << parsed.error;
    EXPECT_TRUE(parsed.rows.empty());
  }
  // The box corner is three bytes of UTF-8 but one cell, 0xC9 in code page 437, so 'a' lands at
  // index 2. The colour row covers only the first cell: the others get 0x07, and the text is
  // filled with blanks to 80 columns. The CR of each line must not become a cell.
  const console::ScreenSource good =
      console::ParseScreenSource("# note\r\ncolour x 4E\r\ntext\r\n\xE2\x95\x94 a\r\nend\r\ncolours\r\nx\r\nend\r\n");
  ASSERT_EQ(good.error, "");
  EXPECT_EQ(good.rows[0][0], (ScreenCell{0xC9, 0x4E}));
  EXPECT_EQ(good.rows[0][2], (ScreenCell{'a', 0x07}));
  EXPECT_EQ(good.rows[0][79], (ScreenCell{' ', 0x07}));
}

// The title panel's fixed cells; a run is (first column, last column).
struct PanelRun {
  int row, first, last;
  uint8_t character;   // 0: any character (text of ours)
  uint8_t attribute;
};

TEST(DrawTitlePanel, DrawsRowsOneToElevenAsLaidOut) {
  StartConsole("");
  // Marks the rows below the panel, so that the last check can show that drawing it leaves them
  // alone.
  for (int row = 12; row <= 25; ++row) con::PutCell(1, row, '#', 0x42);
  console::DrawTitlePanel();
  const PanelRun runs[] = {
      {1, 1, 1, 0xD5, 0x0E},  {1, 2, 5, 0xCD, 0x0E},  {1, 6, 6, 0xB5, 0x0E},
      {1, 8, 12, ' ', 0x4E},  {1, 25, 30, ' ', 0x4E}, {1, 32, 32, 0xB3, 0x0E},
      {2, 3, 35, 0, 0x1B},    {7, 3, 35, 0, 0x1B},
      {3, 48, 65, 0xDB, 0x77}, {4, 48, 53, 0xDB, 0x77}, {4, 60, 65, 0xDB, 0x77},
      {5, 48, 49, 0xDB, 0x77}, {5, 50, 50, 0xF0, 0x70}, {5, 51, 51, 0xFE, 0x72},
      {5, 52, 63, 0xF0, 0x70},
      {8, 1, 1, 0xC3, 0x0E},  {8, 2, 79, 0xC4, 0x0E}, {8, 80, 80, 0xBF, 0x0E},
      {9, 1, 1, 0xB3, 0x0E},  {9, 80, 80, 0xB3, 0x0E}, {10, 1, 1, 0xB3, 0x0E},
      {10, 80, 80, 0xB3, 0x0E}, {11, 1, 1, 0xC0, 0x0E}, {11, 2, 79, 0xC4, 0x0E},
      {11, 80, 80, 0xD9, 0x0E}, {9, 10, 70, 0, 0x0F}, {10, 14, 69, 0, 0x07},
  };
  for (const PanelRun& run : runs)
    for (int column = run.first; column <= run.last; ++column) {
      if (run.character != 0) {
        EXPECT_EQ(CellAt(column, run.row).character, run.character) << column << "," << run.row;
      }
      // The attribute is checked even where the character is 0, so the wording of those lines may
      // change but their colours may not.
      EXPECT_EQ(CellAt(column, run.row).attribute, run.attribute) << column << "," << run.row;
    }
  for (int row = 2; row <= 7; ++row) EXPECT_EQ(CellAt(1, row).character, 0xB3) << row;
  const struct {
    int row, column;
    const char* text;
    uint8_t attribute;
  } texts[] = {
      {1, 13, "Ratebox v2.0", 0x4E},
      {1, 43, "Dos Data Transfer Rate Test", 0x0D},
      {2, 48, "and Graph Utility", 0x0D},
      {4, 54, "0   MB", 0x74},
      {7, 53, "Drive !:", 0x1B},
  };
  for (const auto& t : texts) {
    // Columns count from 1 and string positions from 0. Only the first cell's attribute is checked
    // for each text.
    EXPECT_EQ(ScreenRow(t.row).substr(t.column - 1, std::string(t.text).size()), t.text);
    EXPECT_EQ(CellAt(t.column, t.row).attribute, t.attribute) << t.text;
  }
  // The maker's lines: the name from column 8 of row 3, the other three
  // from column 9, in light cyan on blue.
  EXPECT_NE(CellAt(8, 3).character, ' ');
  for (int row = 4; row <= 6; ++row) {
    EXPECT_EQ(CellAt(8, row).character, ' ') << row;
    EXPECT_NE(CellAt(9, row).character, ' ') << row;
  }
  // Everything else is a blank on black: the gaps of rows 1 and 2, the
  // mode tag's place, the box's inside outside its two lines.
  const PanelRun blanks[] = {{1, 7, 7, ' ', 0}, {1, 31, 31, ' ', 0}, {1, 33, 42, ' ', 0},
                             {1, 70, 80, ' ', 0}, {2, 2, 2, ' ', 0}, {2, 36, 47, ' ', 0},
                             {2, 65, 80, ' ', 0}, {7, 36, 52, ' ', 0}, {7, 61, 80, ' ', 0},
                             {6, 36, 80, ' ', 0}, {9, 2, 9, ' ', 0}, {10, 70, 79, ' ', 0}};
  for (const PanelRun& run : blanks)
    for (int column = run.first; column <= run.last; ++column) {
      EXPECT_EQ(CellAt(column, run.row).character, ' ') << column << "," << run.row;
      // The mask keeps the three background bits. The foreground of a blank cannot be seen, so
      // whatever colour the panel left there passes.
      EXPECT_EQ(CellAt(column, run.row).attribute & 0x70, 0) << column << "," << run.row;
    }
  for (int row = 12; row <= 25; ++row) EXPECT_EQ(CellAt(1, row).character, '#') << "row " << row;
}

TEST(DrawExitScreen, ClearsTheWholeScreenAndLeavesTheCursorOnRow21) {
  StartConsole("");
  // Starts from a window that covers only the lower rows, so the checks below show that the exit
  // screen goes back to the full screen by itself.
  con::Window(1, 12, 80, 25);
  con::SetTextAttr(0x07);
  // A mark on each of the 25 rows. The exit screen's source has 22, so drawing its cells cannot
  // overwrite them all, and the screen has to be cleared too.
  for (int row = 1; row <= 25; ++row) con::PutCell(40, row, '#', 0x42);
  console::DrawExitScreen();
  const con::WindowRect window = con::CurrentWindow();
  EXPECT_EQ(window.top, 1);
  EXPECT_EQ(window.bottom, 25);
  EXPECT_EQ(con::WhereX(), 1);
  // With the window back at row 1, the cursor's row is also its row on the screen, in the blank
  // part checked below.
  EXPECT_EQ(con::WhereY(), 21);
  EXPECT_NE(ScreenRow(4).find("Ratebox v2.0"), std::string::npos);
  for (int row = 19; row <= 25; ++row) EXPECT_EQ(ScreenRow(row), std::string(80, ' ')) << row;
}

}  // namespace
