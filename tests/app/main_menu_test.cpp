// The main menu: picking by hotkey, moving the highlight, the beeps.
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include "settings/run_settings.h"
#include "tests/console/screen_helpers.h"
#include "tests/support/run_program.h"

namespace {

namespace con = pc::con;
using testsupport::Beeps;
using testsupport::ScreenRow;

// Every call starts the console anew with its own key script, so no highlight or unread key
// carries over from the case before. Each script in the table below ends in a key that picks,
// which is what lets MenuSelect return.
char Pick(const std::string& keys) {
  testsupport::StartConsole(keys);
  con::Window(1, 12, 80, 25);
  return app::MenuSelect(settings::TestSettings{});
}

// The function keys act through the codes that MenuCodeOfScan gives. F1 is code 1 and F10 is code
// 10, so F4, F5 and F7 share the codes of Right (4), Up (5) and Home (7). That is why
// "<F4><F5><Enter>" goes two items right, to Passes, and F7 brings the highlight back to Go!.
TEST(MenuSelect, KeysPickAndMoveTheHighlight) {
  const struct {
    const char* keys;
    char picked;
    uint64_t beeps;
  } cases[] = {
      {"p", 'P', 0},
      {"P", 'P', 0},
      {"<Esc>", 'Q', 0},
      {"<Enter>", 'G', 0},
      {"<Left><Enter>", 'Q', 0},                 // from Go! round to Quit
      {"<End><Right><Enter>", 'G', 0},           // from Quit round to Go!
      {"<End><Enter>", 'Q', 0},
      {"<Right><Right><Home><Enter>", 'G', 0},
      {"<Up><Enter>", 'D', 0},                   // Up moves right
      {"<Down><Enter>", 'Q', 0},                 // Down moves left
      {"<Right><Up><Down><Enter>", 'D', 0},
      {"<Space><Space><Enter>", 'P', 0},
      {"<F4><F5><Enter>", 'P', 0},
      {"<Right><F7><Enter>", 'G', 0},
      {"x<Tab><F1><PgUp><Enter>", 'G', 4},       // beeps, the highlight stays
      {"<PgDn><Ins><Del><F10><Enter>", 'G', 4},
      {"<S-F3>", 'V', 0},                         // scan code 86 is "V"
      {"a", 'A', 0},
      {"h", 'H', 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Pick(c.keys), c.picked) << c.keys;
    // Read after Pick has run its script. The count must start from zero for each case, since
    // "<S-F3>" expects 0 straight after a case with four beeps.
    EXPECT_EQ(Beeps(), c.beeps) << c.keys;
  }
}

// The final "p" picks by hotkey, and the screen is examined as the menu left it. CellAt takes
// column then row, both from 1: the bar puts Go! at column 6, Drive at 11 and Passes at 18.
TEST(MenuSelect, DrawsTheBarTheHighlightAndTheDescription) {
  testsupport::StartConsole("<Right><Right>p");
  con::Window(1, 12, 80, 25);
  app::MenuSelect(settings::TestSettings{});
  std::string bar_row = "  \x1b\x1a Go!  Drive  Passes  Comment  Mode  Log  Analyze  View  Help  Quit  ";
  // ScreenRow gives all 80 columns, so the expected text is padded to match.
  bar_row.resize(80, ' ');
  EXPECT_EQ(ScreenRow(12), bar_row);
  // Offset 5 is column 6, right under Go!. The blanks at the end are compared too, so remains of a
  // longer description would show.
  EXPECT_EQ(ScreenRow(13).substr(5, 53), "Set the number of test passes.   (default = 1)       ");
  EXPECT_EQ(testsupport::CellAt(18, 12).attribute, 0x1F);  // Passes: white on blue
  EXPECT_EQ(testsupport::CellAt(6, 12).attribute, 0x07);   // Go! no longer lit
  EXPECT_EQ(testsupport::CellAt(6, 13).attribute, 0x0F);
  EXPECT_EQ(con::TextAttr(), 0x07);
}

// Both calls share one script: the first uses up "<Left>q" and leaves "<Enter>" for the second.
// Had the highlight stayed on Quit, that Enter would return 'Q' instead of 'G'.
TEST(MenuSelect, HighlightColoursAndEveryCallStartsOnGo) {
  testsupport::StartConsole("<Left>q<Enter>");
  con::Window(1, 12, 80, 25);
  const settings::TestSettings settings;
  EXPECT_EQ(app::MenuSelect(settings), 'Q');
  EXPECT_EQ(testsupport::CellAt(67, 12).attribute, 0x4F);  // Quit: white on red
  EXPECT_EQ(app::MenuSelect(settings), 'G');
  EXPECT_EQ(testsupport::CellAt(6, 12).attribute, 0x2F);   // Go!: white on green
}

TEST(MenuSelect, TheModeAndPassesDescriptionsFollowTheSettings) {
  const struct {
    settings::ReadMode mode;
    const char* passes;
    const char* mode_text;
    const char* passes_text;
  } cases[] = {
      {settings::ReadMode::Repeat, "1", "Current: REPEAT", "(default = 1)"},
      {settings::ReadMode::Sequential, "5", "Current: SEQUENTIAL", "(default = 5)"},
  };
  for (const auto& c : cases) {
    // Two Rights reach Passes and the four further down reach Mode. The closing "q" picks without
    // moving the highlight, so row 13 still describes the item reached.
    testsupport::StartConsole("<Right><Right>q");
    settings::TestSettings settings;
    settings.read_mode = c.mode;
    settings.passes_text = c.passes;
    con::Window(1, 12, 80, 25);
    app::MenuSelect(settings);
    EXPECT_NE(ScreenRow(13).find(c.passes_text), std::string::npos);
    testsupport::StartConsole("<Right><Right><Right><Right>q");
    con::Window(1, 12, 80, 25);
    app::MenuSelect(settings);
    EXPECT_NE(ScreenRow(13).find(c.mode_text), std::string::npos) << ScreenRow(13);
  }
}

// The notice stands below the menu while it waits for a pick, and is gone
// before the picked item writes its prompt, however many rows it took.
TEST(MenuSelect, ANoticeStandsBelowTheMenuUntilAnItemIsPicked) {
  const testsupport::TempDir dir;
  testsupport::StartConsole("d");
  testsupport::SnapInto(dir.path());
  con::Window(1, 12, 80, 25);
  const std::string first = "Drive D: cannot be opened: permission denied: you need read access to";
  app::MenuSelect(settings::TestSettings{}, first + "\r\n/dev/sdz.");
  const std::vector<std::string> snaps = testsupport::SnapFiles(dir.path());
  testsupport::SnapInto("");
  ASSERT_EQ(snaps.size(), 1u);  // the menu waiting for its pick
  const std::vector<std::string> waiting = testsupport::SnapRows(snaps[0]);
  // SnapRows counts from 0 and ScreenRow from 1, so waiting[15] and ScreenRow(16) are the same
  // row, before and after the pick.
  EXPECT_EQ(waiting[15].substr(0, first.size()), first);
  EXPECT_EQ(waiting[16].substr(0, 10), "/dev/sdz. ");
  EXPECT_EQ(ScreenRow(16), std::string(80, ' '));
  EXPECT_EQ(ScreenRow(17), std::string(80, ' '));
  // The cursor row counts from the window's top: 3 is screen row 14, just below the bar and its
  // description.
  EXPECT_EQ(con::WhereY(), 3);
}

TEST(MenuCodeOfScan, MapsTheExtendedKeys) {
  const struct {
    uint8_t scan, code;
  } cases[] = {{59, 1},  {68, 10}, {71, 7},  {72, 5},   {73, 18}, {75, 19}, {77, 4},
               {79, 15}, {80, 24}, {81, 0},  {82, 22},  {83, 127}, {86, 86}, {30, 30}};
  // The cast prints the scan code as a number; a uint8_t would be streamed as a character.
  for (const auto& c : cases) EXPECT_EQ(app::MenuCodeOfScan(c.scan), c.code) << int(c.scan);
}

}  // namespace
