/*
 * Checks the text drawing by playing the terminal itself: the escape codes a frame produces are
 * fed to a small model, whose cells are then compared with what the virtual PC's screen should
 * look like. A frame goes from the global virtual PC into one grid, and from there the differences
 * to a second grid, the shadow, become bytes. The shadow stands for what the terminal already
 * shows, so the same pair of grids and the same model must be kept from one frame to the next.
 * Other tests pin exact bytes, the choice of rows on a short terminal, colour matching, cursor
 * shapes and character widths.
 */
#include "frontend/terminal/screen.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cwchar>
#include <random>
#include <string>
#include <vector>

#include "cp437/cp437.h"
#include "pc/virtual_pc.h"

namespace frontend::terminal {
namespace {

// A small model of a terminal: enough of the escape codes the frames use
// (cursor placement, clearing, colours, blink) to read back what a person
// would see after a run of frames.
struct ModelCell {
  std::string glyph = " ";
  // No expected colour is ever "default" (they read "0,0,170" or "ansi4"), so a cell that was
  // cleared but not drawn fails the comparison even if it should be blank.
  std::string foreground = "default";
  std::string background = "default";
  bool blink = false;
};

struct ModelTerminal {
  int columns = 0, rows = 0;
  std::vector<ModelCell> cells;
  int column = 0, row = 0;
  ModelCell pen;
  bool cursor_visible = true;
  int cursor_moves = 0;

  ModelTerminal(int c, int r) : columns(c), rows(r), cells(static_cast<size_t>(c) * r) {}
  ModelCell& At(int c, int r) { return cells[static_cast<size_t>(r) * columns + c]; }

  // Applies the parameters from left to right to the pen, which colours the glyphs fed later.
  // Colours are kept as text: 38;2;255;255;85 gives "255,255,85", while 94 gives "ansi12" (94 - 90
  // + 8). A 38 or 48 without its full colour matches no branch but the last and fails the test.
  void Sgr(const std::vector<int>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
      const int v = p[i];
      if (v == 0) {
        pen = ModelCell{};
      } else if (v == 5) {
        pen.blink = true;
      } else if (v == 25) {
        pen.blink = false;
      } else if ((v == 38 || v == 48) && i + 4 < p.size() + 0 && p[i + 1] == 2) {
        const std::string rgb = std::to_string(p[i + 2]) + "," + std::to_string(p[i + 3]) + "," + std::to_string(p[i + 4]);
        (v == 38 ? pen.foreground : pen.background) = rgb;
        // Passes the 2 and the three colour values; the loop's own step passes the 38 or 48.
        i += 4;
      } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
        pen.foreground = "ansi" + std::to_string(v >= 90 ? v - 90 + 8 : v - 30);
      } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
        pen.background = "ansi" + std::to_string(v >= 100 ? v - 100 + 8 : v - 40);
      } else {
        ADD_FAILURE() << "unexpected rendition " << v;
      }
    }
  }

  // Reads a frame as a run of escape sequences and UTF-8 glyphs. Pen, cursor and cells last from
  // call to call, but a sequence must be whole within one call. A failed ASSERT leaves just this
  // function, so the rest of that frame is not drawn while the calling test goes on.
  void Feed(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
      if (s[i] == '\x1b') {
        ASSERT_LT(i + 1, s.size());
        ASSERT_EQ(s[i + 1], '[');
        size_t j = i + 2;
        bool private_mode = false;
        if (s[j] == '?') {
          private_mode = true;
          ++j;
        }
        std::vector<int> params;
        // -1 means no digit seen yet. It keeps an empty list of parameters apart from a written 0:
        // "5;11" gives 5 and 11, ";11" gives 0 and 11, and nothing at all leaves the list empty.
        int value = -1;
        while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';')) {
          if (s[j] == ';') {
            params.push_back(value < 0 ? 0 : value);
            value = -1;
          } else {
            value = (value < 0 ? 0 : value) * 10 + (s[j] - '0');
          }
          ++j;
        }
        if (value >= 0) params.push_back(value);
        ASSERT_LT(j, s.size());
        const char final_byte = s[j];
        if (private_mode) {
          // Other private modes, such as 2026 around a frame, change nothing a person would see
          // and are passed over.
          if (!params.empty() && params[0] == 25) cursor_visible = final_byte == 'h';
        } else if (final_byte == 'H') {
          // The codes count from 1 and the cells from 0: 5;11 is row 4, column 10. A missing
          // number means the first row or column.
          row = params.size() > 0 ? params[0] - 1 : 0;
          column = params.size() > 1 ? params[1] - 1 : 0;
          ++cursor_moves;
        } else if (final_byte == 'J') {
          // Clears everything whatever the parameter, and leaves cursor and pen as they are.
          for (auto& c : cells) c = ModelCell{};
        } else if (final_byte == 'm') {
          Sgr(params.empty() ? std::vector<int>{0} : params);
        } else {
          ADD_FAILURE() << "unexpected sequence ending " << final_byte;
        }
        i = j + 1;
        continue;
      }
      // The lead byte gives the length of the glyph in bytes, but the glyph still takes one cell
      // and moves the cursor by one column.
      size_t length = 1;
      const auto lead = static_cast<uint8_t>(s[i]);
      if (lead >= 0xF0) length = 4;
      else if (lead >= 0xE0) length = 3;
      else if (lead >= 0xC0) length = 2;
      ASSERT_GE(lead, 0x20) << "control byte in a frame";
      // There is no wrapping: after the last column the cursor stands outside, and the next glyph
      // fails here unless a cursor placement comes first.
      ASSERT_TRUE(column < columns && row < rows) << "drawn outside the terminal";
      ModelCell cell = pen;
      cell.glyph = s.substr(i, length);
      At(column, row) = cell;
      ++column;
      i += length;
    }
  }
};

std::string Rgb(pc::Rgb8 c) { return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue); }

// What the terminal should show for a text cell, worked out on its own.
ModelCell Expected(const pc::TextCell& t, ColourDepth depth) {
  // The PC has blue in bit 0 and red in bit 2, ANSI the other way round, so blue 1 becomes 4 and
  // red 4 becomes 1. Bit 3, the bright one, is the same in both: 9 becomes 12.
  static const int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  ModelCell cell;
  cell.glyph = cp437::Utf8(t.character, pc::machine.glyphs_loaded);
  const int fg = t.attribute & 15;
  // With blinking on, the top attribute bit is the blink and three bits remain for the background.
  // 0x9E is then blinking yellow on colour 1; with blinking off it is steady on colour 9.
  const int bg = (t.attribute >> 4) & (pc::machine.blink_enabled ? 7 : 15);
  cell.blink = pc::machine.blink_enabled && (t.attribute & 0x80) != 0;
  if (depth == ColourDepth::TrueColour) {
    cell.foreground = Rgb(pc::DisplayedColour(fg));
    cell.background = Rgb(pc::DisplayedColour(bg));
  } else {
    cell.foreground = "ansi" + std::to_string(kAnsiOfPc[fg & 7] + (fg & 8));
    cell.background = "ansi" + std::to_string(kAnsiOfPc[bg & 7] + (bg & 8));
  }
  return cell;
}

// Compares cell by cell from the top left corner, so the model must be at least as large as the
// text screen; At checks no bounds.
void ExpectModelShowsScreen(ModelTerminal& model, ColourDepth depth) {
  for (int r = 0; r < pc::kTextRows; ++r) {
    for (int c = 0; c < pc::kTextColumns; ++c) {
      const ModelCell want = Expected(pc::machine.text[r][c], depth);
      const ModelCell& got = model.At(c, r);
      ASSERT_EQ(got.glyph, want.glyph) << "cell " << c << "," << r;
      ASSERT_EQ(got.foreground, want.foreground) << "cell " << c << "," << r;
      ASSERT_EQ(got.background, want.background) << "cell " << c << "," << r;
      ASSERT_EQ(got.blink, want.blink) << "cell " << c << "," << r;
    }
  }
}

// AppendChanges also brings the shadow up to date, so a frame counts as shown once it is made,
// even if the caller drops the text.
std::string Frame(Grid& next, Grid& shadow, ColourDepth depth, int columns = 80, int rows = 25) {
  std::string out;
  BuildTextGrid(columns, rows, next);
  AppendChanges(next, shadow, depth, out);
  return out;
}

class TerminalScreen : public ::testing::Test {
 protected:
  // The virtual PC is global, so without this a test would start with the screen and colours the
  // last one left.
  void SetUp() override { pc::ResetVideoToTextMode(); }
};

// Frame after frame of random changes (characters, colours, blink, the
// blink switch, a palette fade), drawn by differences only: the terminal
// always shows exactly the virtual PC's screen, in both colour depths.
TEST_F(TerminalScreen, DifferenceFramesAlwaysLeaveTheWholeScreenRight) {
  for (ColourDepth depth : {ColourDepth::TrueColour, ColourDepth::Ansi16}) {
    pc::ResetVideoToTextMode();
    // A fixed seed, so that a failure comes again on the next run.
    std::mt19937 random(7);
    ModelTerminal model(100, 30);
    Grid next, shadow;
    for (int frame = 0; frame < 60; ++frame) {
      const int changes = frame == 0 ? 2000 : static_cast<int>(random() % 40);
      for (int i = 0; i < changes; ++i) {
        pc::TextCell& cell = pc::machine.text[random() % pc::kTextRows][random() % pc::kTextColumns];
        cell.character = static_cast<uint8_t>(random() % 256);
        cell.attribute = static_cast<uint8_t>(random() % 256);
      }
      // These switches, like the fade below, change how cells look without touching their
      // characters or attributes. The drawing must notice them all the same.
      if (frame % 17 == 5) pc::machine.blink_enabled = !pc::machine.blink_enabled;
      if (frame % 13 == 7) pc::machine.glyphs_loaded = !pc::machine.glyphs_loaded;
      // (16 colours stand for the standard colours only; fades are checked in 24 bits)
      if (frame % 11 == 3 && depth == ColourDepth::TrueColour) {
        for (auto& e : pc::machine.dac) e = pc::DacEntry{uint8_t(e.red / 2), uint8_t(e.green / 2), uint8_t(e.blue / 2)};
      }
      model.Feed(Frame(next, shadow, depth));
      ExpectModelShowsScreen(model, depth);
    }
  }
}

TEST_F(TerminalScreen, UnchangedScreenWritesNothingAndOneCellWritesOneCell) {
  Grid next, shadow;
  const std::string first = Frame(next, shadow, ColourDepth::TrueColour);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);  // the first frame clears
  EXPECT_EQ(Frame(next, shadow, ColourDepth::TrueColour), "");
  pc::machine.text[4][10] = pc::TextCell{'Q', 0x1E};  // yellow on blue
  const std::string one = Frame(next, shadow, ColourDepth::TrueColour);
  // Row 4, column 10 is 5;11 counted from 1, and 0x1E is colour 14 on colour 1. The 0 at the end
  // keeps these colours from whatever is written next.
  EXPECT_EQ(one, "\x1b[5;11H\x1b[25m\x1b[38;2;255;255;85m\x1b[48;2;0;0;170mQ\x1b[0m");
}

TEST_F(TerminalScreen, NeighbouringChangesShareOneCursorMove) {
  Grid next, shadow;
  // This frame is not fed to the model, which therefore counts the cursor moves of the second
  // frame alone.
  Frame(next, shadow, ColourDepth::Ansi16);
  for (int c = 20; c < 30; ++c) pc::machine.text[12][c] = pc::TextCell{'x', 0x07};
  ModelTerminal model(80, 25);
  model.Feed(Frame(next, shadow, ColourDepth::Ansi16));
  EXPECT_EQ(model.cursor_moves, 1);
}

TEST_F(TerminalScreen, PaletteFadeRedrawsInTheDisplayedColours) {
  Grid next, shadow;
  pc::machine.text[0][0] = pc::TextCell{'A', 0x1F};  // white on blue
  Frame(next, shadow, ColourDepth::TrueColour);
  // The cell itself stays the same; only its colour's DAC entry changes. The entry has 6 bits, so
  // 32 is shown as 32 * 255 / 63 = 129, rounded down.
  pc::machine.dac[1] = pc::DacEntry{0, 0, 32};  // colour 1 fades to half blue
  const std::string faded = Frame(next, shadow, ColourDepth::TrueColour);
  EXPECT_NE(faded.find("48;2;0;0;129m"), std::string::npos) << faded;
}

TEST_F(TerminalScreen, SmallerTerminalIsDrawnClipped) {
  Grid next, shadow;
  ModelTerminal model(60, 20);
  model.Feed(Frame(next, shadow, ColourDepth::Ansi16, 60, 20));  // the model fails on any cell outside
  EXPECT_EQ(next.columns, 60);
  EXPECT_EQ(next.rows, 20);
}

// A text screen on fewer than 25 rows: empty rows go first, the lowest
// first; then the rows shown follow the cursor and the rows in use.
TEST_F(TerminalScreen, FewerRowsLeaveOutEmptyRowsThenFollowTheCursor) {
  struct Case {
    const char* name;
    std::vector<int> used;  // rows that hold text
    int cursor_row;
    int terminal_rows;
    std::vector<int> hidden;   // rows left out
    int first_shown;           // the first row shown
  };
  std::vector<int> all(25);
  for (int r = 0; r < 25; ++r) all[static_cast<size_t>(r)] = r;
  std::vector<int> all_but_one = all;
  all_but_one.erase(all_but_one.begin() + 10);
  // In the third case two of the 25 rows must go. Empty row 10 is the first; then row 0 or row 24
  // could follow, both away from the cursor in row 5, and the tie keeps the lower one, so the
  // screen starts at row 1.
  const Case cases[] = {
      {"empty rows at the bottom", {0, 1, 2, 12, 13}, 13, 23, {23, 24}, 0},
      {"the cursor's empty row stays", {0, 1, 2}, 24, 23, {22, 23}, 0},
      {"the empty row goes, then the top: the lower rows win a tie", all_but_one, 5, 23, {0, 10}, 1},
      {"a full screen follows the cursor up", all, 0, 23, {23, 24}, 0},
      {"a full screen follows the cursor down", all, 24, 24, {0}, 1},
      {"a tall terminal shows everything", all, 24, 25, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, so each case has to clear the rows of the one before.
    pc::ResetVideoToTextMode();
    for (int r : c.used) pc::machine.text[r][3] = pc::TextCell{'x', 0x07};
    pc::machine.text[7][0] = pc::TextCell{' ', 0x17};  // a blank row of another colour holds something
    pc::machine.cursor.row = c.cursor_row;
    const RowMap map = MapTextRows(pc::machine, c.terminal_rows);
    std::vector<int> hidden;
    int shown = 0, first = -1;
    for (int r = 0; r < 25; ++r) {
      // A negative entry marks a row left out; otherwise the entry is the row's place on the
      // terminal.
      if (map[r] < 0) {
        hidden.push_back(r);
        continue;
      }
      if (first < 0) first = r;
      EXPECT_EQ(map[r], shown++) << r;  // in order, no gaps on the terminal
    }
    EXPECT_EQ(hidden, c.hidden);
    EXPECT_EQ(first, c.first_shown);
    EXPECT_EQ(shown, std::min(25, c.terminal_rows));
  }
}

TEST(TerminalColours, DepthAndNearestColour) {
  EXPECT_EQ(DepthOfColorterm("truecolor"), ColourDepth::TrueColour);
  EXPECT_EQ(DepthOfColorterm("24bit"), ColourDepth::TrueColour);
  EXPECT_EQ(DepthOfColorterm(nullptr), ColourDepth::Ansi16);
  EXPECT_EQ(DepthOfColorterm("yes"), ColourDepth::Ansi16);
  // The results are ANSI numbers, not the PC's: blue is 4 here and brown 3, where the PC has 1 and
  // 6.
  EXPECT_EQ(NearestAnsiColour(pc::Rgb8{0, 0, 170}), 4);
  EXPECT_EQ(NearestAnsiColour(pc::Rgb8{170, 85, 0}), 3);  // brown
  EXPECT_EQ(NearestAnsiColour(pc::Rgb8{250, 250, 250}), 15);
  EXPECT_EQ(NearestAnsiColour(pc::Rgb8{10, 0, 20}), 0);
}

TEST(TerminalFrame, MarksAndCursor) {
  std::string out;
  BeginFrame(out);
  // Column and row are given from 0, in that order, and come out as row 3, column 5. BeginFrame
  // has already hidden the cursor, which is why EndFrame writes nothing for a hidden one.
  EndFrame(true, 4, 2, out);
  EXPECT_EQ(out, "\x1b[?2026h\x1b[?25l\x1b[3;5H\x1b[?25h\x1b[?2026l");
  out.clear();
  EndFrame(false, 4, 2, out);
  EXPECT_EQ(out, "\x1b[?2026l");  // a hidden cursor stays hidden
}

TEST(TerminalFrame, CursorShapeFollowsTheLinesItCovers) {
  // The last two values are the first and last line covered. Two lines make an underline at either
  // height, four or more a block.
  EXPECT_EQ(ShapeOfCursor(pc::Cursor{0, 0, 6, 7}), CursorShape::Underline);
  EXPECT_EQ(ShapeOfCursor(pc::Cursor{0, 0, 13, 14}), CursorShape::Underline);
  EXPECT_EQ(ShapeOfCursor(pc::Cursor{0, 0, 0, 7}), CursorShape::Block);
  EXPECT_EQ(ShapeOfCursor(pc::Cursor{0, 0, 4, 7}), CursorShape::Block);
}

// The frames count on every character taking one column: a wide one would
// push the rest of its row to the right.
TEST(TerminalFrame, EveryCharacterTakesOneColumn) {
  // mbrtowc and wcwidth go by the process's locale, and the "C" locale a program starts in is no
  // help with UTF-8.
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) GTEST_SKIP() << "no C.UTF-8 locale";
  for (bool loaded : {false, true}) {
    for (int code = 0; code < 256; ++code) {
      const char* text = cp437::Utf8(static_cast<uint8_t>(code), loaded);
      std::mbstate_t state{};
      wchar_t character = 0;
      const size_t length = std::strlen(text);
      // mbrtowc returns the bytes it used, so equality with the whole length shows that the text
      // is exactly one character. An empty text fails as well.
      ASSERT_EQ(std::mbrtowc(&character, text, length, &state), length) << code;
      EXPECT_EQ(wcwidth(character), 1) << "code " << code << (loaded ? " (program's glyphs)" : "");
    }
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace frontend::terminal
