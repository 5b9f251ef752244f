/*
 * Drives ViewLog from end to end with no one at the screen. A test writes a log into its temporary
 * folder, scripts the keys, lets the viewer run until it leaves, and then judges it by the snaps
 * it left and the final screen in pc::machine. The screen, key script, free memory and snap folder
 * are shared state outside the fixture, so they must be set before the viewer runs, and what a
 * test changes beyond the fixture's own settings it undoes itself. In a snap, index 0 is the title
 * row, 1 to 23 the page and 24 the status row.
 */
#include "testlog/log_viewer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pc/dos.h"
#include "frontend/frontend.h"
#include "pc/keyboard.h"
#include "frontend/snap.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "tests/support/run_program.h"
#include "tests/testlog/log_test_support.h"
#include "tests/support/headless_front_end.h"

namespace {

// Runs the viewer on a file of numbered lines with the keys given; every key
// wait leaves a snap of the screen.
class LogViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartHeadless();
    pc::con::SetTextMode();
    pc::dos::SetFreeMemory(&kFree);
    testsupport::SnapInto(dir / "snaps");
  }
  // Runs even after a failed ASSERT, so the next test never inherits this one's snap folder or
  // free memory.
  void TearDown() override {
    testsupport::SnapInto("");
    pc::dos::SetFreeMemory(nullptr);
  }
  // Each line carries its own number, so a row's text tells which line of the file stands there.
  static std::string Numbered(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
  }
  // ViewLog returns only after the whole script has played, so the keys are set first and each
  // script here ends in <Esc>. What was shown on the way can be read only from the snaps.
  void View(const std::string& contents, const std::string& keys, const std::string& name = "view.log") {
    testlog_test::WriteFile(dir / name, contents);
    pc::keyboard::SetScript(pc::keys::ParseKeyScript(keys).keys);
    testlog::ViewLog(dir / name);
  }
  // Counts only the folder chosen in SetUp; a test that sends its snaps elsewhere lists that
  // folder itself.
  size_t Waits() const { return testsupport::SnapFiles(dir / "snaps").size(); }
  // Screen rows (index 0 = row 1) of the n-th key wait.
  std::vector<std::string> Wait(size_t n) const {
    const auto snaps = testsupport::SnapFiles(dir / "snaps");
    // A wait that never came gives 25 empty rows, so the comparison fails instead of reading past
    // the list.
    return n < snaps.size() ? testsupport::SnapRows(snaps[n]) : std::vector<std::string>(25);
  }
  // The range shown from column 70 of the status row.
  std::string Range(size_t n) const {
    const std::string row = Wait(n)[24];
    // A missing wait has empty rows, on which substr(69) would throw.
    if (row.size() < 70) return "";
    const std::string range = row.substr(69);
    return range.substr(0, range.find(' '));
  }
  // The text may have at most 80 characters: the subtraction is unsigned and would wrap for a
  // longer one.
  static std::string Padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }
  // Static, because SetFreeMemory is given its address and not its value.
  static constexpr uint32_t kFree = 65023;
  testsupport::TempDir dir;
};

// More than 4 GiB free shows as it is, not held to 32 bits.
TEST_F(LogViewer, TheStatusShowsTheRealFreeMemory) {
  // Takes back the fixed amount from SetUp, so that the system's figure is the one shown. Held to
  // 32 bits, 6000000000 would come out as 1705032704.
  pc::dos::SetFreeMemory(nullptr);
  const uint64_t six_gb = 6'000'000'000ull;
  pc::dos::SetSystemFreeBytes(&six_gb);
  View(Numbered(3), "<Esc>");
  // The pointer is to a local and TearDown does not reset it, so it has to go before the test
  // ends.
  pc::dos::SetSystemFreeBytes(nullptr);
  EXPECT_EQ(Wait(0)[24].rfind(" File: view.log, 3 Lines,  6000000000 Bytes free.", 0), 0u) << Wait(0)[24];
}

TEST_F(LogViewer, FramePageAndStatus) {
  View(Numbered(24), "<Esc>");
  const auto rows = Wait(0);
  EXPECT_EQ(rows[0], Padded(" Ratebox v2.0 - Data Transfer Rate Test                        Log Viewer"));
  EXPECT_EQ(rows[1], Padded("line 1"));
  EXPECT_EQ(rows[23], Padded("line 23"));
  EXPECT_EQ(rows[24], Padded(" File: view.log, 24 Lines,  65023 Bytes free.                 Lines: 1..23"));
  // Leaving clears the screen in light grey on black.
  for (const auto& row : pc::machine.text)
    for (const auto& cell : row) {
      ASSERT_EQ(cell.character, ' ');
      ASSERT_EQ(cell.attribute, 0x07);
    }
}

TEST_F(LogViewer, PageIsWhiteOnBlueAndFrameYellowOnMagenta) {
  View(Numbered(3), "<Esc>");
  // A text snap holds the 25 rows, then the 25 rows of attributes in hex.
  std::vector<std::string> lines;
  std::stringstream snap(testlog_test::ReadFile(testsupport::SnapFiles(dir / "snaps")[0]));
  for (std::string line; std::getline(snap, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 50u);
  std::string frame, page;
  // Two hex digits per cell, background first: 5e is yellow on magenta, 1f is white on blue.
  for (int column = 0; column < 80; ++column) frame += "5e", page += "1f";
  EXPECT_EQ(lines[25], frame);
  // Rows are counted from 1 here: row 2 has its attributes in lines[26], row 24 in lines[48].
  for (size_t row = 2; row <= 24; ++row) EXPECT_EQ(lines[24 + row], page) << row;
  EXPECT_EQ(lines[49], frame);
}

TEST_F(LogViewer, ShortFilesShowEverythingAndDoNotPage) {
  // 23 lines fill the page exactly, the longest file that leaves nothing to scroll to.
  for (const int count : {1, 5, 23}) {
    SCOPED_TRACE(count);
    testsupport::SnapInto(dir / ("snaps" + std::to_string(count)));
    View(Numbered(count), "<Down><PgDn><End><Up><PgUp><Home><Esc>");
    const auto snaps = testsupport::SnapFiles(dir / ("snaps" + std::to_string(count)));
    ASSERT_EQ(snaps.size(), 7u);
    for (const auto& snap : snaps) {
      const auto rows = testsupport::SnapRows(snap);
      // Ten columns are compared, so anything left over behind a short range such as 1..5 shows
      // up.
      EXPECT_EQ(rows[24].substr(69, 10), Padded("1.." + std::to_string(count)).substr(0, 10));
      EXPECT_EQ(rows[1], Padded("line 1"));
      EXPECT_EQ(rows[size_t(count)], Padded("line " + std::to_string(count)));
      // With 23 lines the next row is already the status row.
      if (count < 23) {
        EXPECT_EQ(rows[size_t(count) + 1], std::string(80, ' '));
      }
    }
  }
}

// A snap is taken before its key acts, so the first range is the opening page and <Esc> adds one
// more wait. With 100 lines the last page starts at 100 - 22 = 78; paging moves by 22, from 1 to
// 23 to 45.
TEST_F(LogViewer, ScrollingKeys) {
  struct Case {
    int lines;
    std::string keys;
    std::vector<std::string> ranges;   // at each key wait
  };
  const Case cases[] = {
      {24, "<Down><Down><Esc>", {"1..23", "2..24", "2..24"}},
      {100, "<End><Esc>", {"1..23", "78..100"}},
      {100, "<PgDn><PgDn><PgUp><Esc>", {"1..23", "23..45", "45..67", "23..45"}},
      {100, "<End><PgDn><Down><Home><Up><PgUp><Esc>", {"1..23", "78..100", "78..100", "78..100", "1..23", "1..23", "1..23"}},
      {100, "<Down><Down><Up><Esc>", {"1..23", "2..24", "3..25", "2..24"}},
      // Keys that are no command change nothing.
      {100, "x<Left><F1><Enter><Down><Esc>", {"1..23", "1..23", "1..23", "1..23", "1..23", "2..24"}},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::string snaps = "snaps" + std::to_string(++run);
    testsupport::SnapInto(dir / snaps);
    View(Numbered(c.lines), c.keys);
    const auto files = testsupport::SnapFiles(dir / snaps);
    ASSERT_EQ(files.size(), c.ranges.size());
    for (size_t n = 0; n < files.size(); ++n) {
      const auto rows = testsupport::SnapRows(files[n]);
      const std::string range = rows[24].substr(69);
      EXPECT_EQ(range.substr(0, range.find(' ')), c.ranges[n]) << n;
      const std::string first = c.ranges[n].substr(0, c.ranges[n].find('.'));
      EXPECT_EQ(rows[1], Padded("line " + first)) << n;
    }
  }
}

TEST_F(LogViewer, PageDownShowsTheLastLineOfThePageBefore) {
  View(Numbered(100), "<PgDn><Esc>");
  EXPECT_EQ(Wait(0)[23], Padded("line 23"));
  EXPECT_EQ(Wait(1)[1], Padded("line 23"));
  EXPECT_EQ(Wait(1)[23], Padded("line 45"));
}

TEST_F(LogViewer, PlainCodesOneToSixAreTheCommands) {
  // Codes already waiting are used up without a key wait, so the single snap shows only where the
  // walk ends. Code 6 alone goes to the last page, as the second run shows, so the codes after it
  // must lead back to the top.
  pc::keyboard::Push({2, 2, 6, 1, 3, 4, 5});   // the whole walk before the first wait
  View(Numbered(100), "<Esc>");
  ASSERT_EQ(Waits(), 1u);
  EXPECT_EQ(Range(0), "1..23");
  testsupport::SnapInto(dir / "end");
  pc::keyboard::Push({6});
  View(Numbered(100), "<Esc>");
  EXPECT_EQ(testsupport::SnapRows(testsupport::SnapFiles(dir / "end")[0])[24].substr(69, 7), "78..100");
}

TEST_F(LogViewer, LongLinesAreCutTo80) {
  // The b is the 80th character, the last that fits. The 40 after it must neither show nor run on
  // into the next row, where the third line belongs.
  const std::string wide = std::string(79, 'a') + "b" + std::string(40, 'c');
  View("first\r\n" + wide + "\r\nthird\r\n", "<Esc>");
  const auto rows = Wait(0);
  EXPECT_EQ(rows[2], std::string(79, 'a') + "b");
  EXPECT_EQ(rows[3], Padded("third"));
  EXPECT_EQ(rows[24].substr(0, 28), " File: view.log, 3 Lines,  6");
}

TEST_F(LogViewer, LineFeedsAloneAndTheEndMark) {
  // The end mark after the last line feed must not count as a fourth line.
  View("one\ntwo\r\nthree\n\x1a", "<Esc>");
  const auto rows = Wait(0);
  EXPECT_EQ(rows[1], Padded("one"));
  EXPECT_EQ(rows[2], Padded("two"));
  EXPECT_EQ(rows[3], Padded("three"));
  EXPECT_EQ(rows[4], std::string(80, ' '));
  EXPECT_EQ(Range(0), "1..3");
}

// However long the log, it is held whole: End shows its last line, the
// status counts every line, and no notice comes first.
TEST_F(LogViewer, ALongLogIsHeldWhole) {
  struct Case {
    int lines;
    const char* status;
    const char* end_range;
  } cases[] = {
      {2010, " File: big.log, 2010 Lines,  ", "1988..2010"},
      {2011, " File: big.log, 2011 Lines,  ", "1989..2011"},
      {4295, " File: big.log, 4295 Lines,  ", "4273..4295"},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    testsupport::SnapInto(dir / ("long" + std::to_string(++run)));
    View(Numbered(c.lines), "<End><Esc>", "big.log");
    const auto snaps = testsupport::SnapFiles(dir / ("long" + std::to_string(run)));
    ASSERT_EQ(snaps.size(), 2u);  // the first page and the last: no notice between
    const auto first = testsupport::SnapRows(snaps[0]), last = testsupport::SnapRows(snaps[1]);
    EXPECT_EQ(first[1], Padded("line 1"));
    EXPECT_EQ(first[24].substr(0, 29), c.status);
    // The last page starts 22 lines before the end: 2010 - 22 = 1988.
    EXPECT_EQ(last[24].substr(69, std::string(c.end_range).size()), c.end_range);
    EXPECT_EQ(last[23], Padded("line " + std::to_string(c.lines)));
  }
}

// On a terminal that shows fewer rows the page holds as many lines as leave
// the title and the status on it, the range says which, and paging goes by
// that page; the page's rows below are blank, for the terminal to leave out.
TEST_F(LogViewer, AShortTerminalGetsAShorterPage) {
  struct Case {
    int rows_shown;
    std::vector<std::string> ranges;  // at the start, after PgDn, after End
  } cases[] = {
      {25, {"1..23", "23..45", "78..100"}},
      {24, {"1..22", "22..43", "79..100"}},
      {23, {"1..21", "21..41", "80..100"}},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows_shown);
    // Must be set before the viewer runs and put back right after, since the fixture does not
    // restore it.
    pc::machine.text_rows_shown = c.rows_shown;
    testsupport::SnapInto(dir / ("short" + std::to_string(++run)));
    View(Numbered(100), "<PgDn><End><Esc>");
    pc::machine.text_rows_shown = pc::kTextRows;
    const auto snaps = testsupport::SnapFiles(dir / ("short" + std::to_string(run)));
    ASSERT_EQ(snaps.size(), 3u);
    // Title and status take two rows: 24 rows leave 22 lines, PgDn moves by 21 to 22..43, and End
    // starts at 100 - 21 = 79.
    const int page_lines = c.rows_shown - 2;
    for (size_t n = 0; n < snaps.size(); ++n) {
      const auto rows = testsupport::SnapRows(snaps[n]);
      const std::string& range = c.ranges[n];
      // The status stays at index 24 of the snap however few rows the terminal shows.
      EXPECT_EQ(rows[24].substr(62, 7 + range.size()), "Lines: " + range) << n;
      EXPECT_NE(rows[0].find("Log Viewer"), std::string::npos) << n;
      const int last = std::stoi(range.substr(range.find("..") + 2));
      EXPECT_EQ(rows[static_cast<size_t>(page_lines)], Padded("line " + std::to_string(last))) << n;
      for (int row = page_lines + 1; row < 24; ++row) EXPECT_EQ(rows[static_cast<size_t>(row)], std::string(80, ' ')) << n;
    }
  }
}

TEST_F(LogViewer, LongNameStopsBeforeTheRange) {
  const std::string name = std::string(70, 'n') + ".log";
  View(Numbered(2), "<Esc>", name);
  const auto rows = Wait(0);
  // " File: " takes 7 columns and 55 of the name's 74 characters fill up to column 62; the range's
  // label starts at column 63.
  EXPECT_EQ(rows[24].substr(0, 62), " File: " + std::string(55, 'n'));
  EXPECT_EQ(rows[24].substr(62), Padded("Lines: 1..2").substr(0, 18));
}

// Attributes count too, so a blank cell that only changed colour is a difference.
bool SameScreen(const decltype(pc::machine.text)& a, const decltype(pc::machine.text)& b) {
  for (size_t row = 0; row < a.size(); ++row)
    for (size_t column = 0; column < a[row].size(); ++column)
      if (a[row][column].character != b[row][column].character ||
          a[row][column].attribute != b[row][column].attribute)
        return false;
  return true;
}

TEST_F(LogViewer, NothingToShowLeavesTheScreen) {
  pc::con::GotoXY(5, 5);
  pc::con::Write("caller's screen");
  // Copied after the caller's text is written, so that a mere clearing of the screen would be
  // noticed.
  const auto before = pc::machine.text;
  // Text behind a leading end mark does not count either: such a file is as empty as one of no
  // bytes.
  for (const std::string& contents : {std::string(), std::string("\x1a"), std::string("\x1a more")}) {
    View(contents, "<Esc>", "empty.log");
    // All the runs share one snap folder, so zero here covers the earlier ones as well.
    EXPECT_EQ(Waits(), 0u);
    EXPECT_TRUE(SameScreen(pc::machine.text, before));
  }
  // Gives a viewer that wrongly waits a key to leave by, so the failure shows in the snap count.
  pc::keyboard::SetScript(pc::keys::ParseKeyScript("<Esc>").keys);
  testlog::ViewLog(dir / "missing.log");
  testlog::ViewLog(dir / "no/such/dir.log");
  EXPECT_EQ(Waits(), 0u);
  EXPECT_TRUE(SameScreen(pc::machine.text, before));
}

}  // namespace
