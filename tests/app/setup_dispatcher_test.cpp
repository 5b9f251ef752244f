// The setup screen and its menu items, driven by keys in-process on test
// drives A, C and D.
#include "app/setup_dispatcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/command_line.h"
#include "app/run_sequence.h"
#include "pc/virtual_pc.h"
#include "settings/run_settings.h"
#include "tests/console/screen_helpers.h"
#include "tests/support/run_program.h"
#include "tests/support/test_drive.h"
#include "tests/support/virtual_pause_clock.h"
#include "tests/support/use_command_tail.h"

namespace {

// The program's records the setup and the runs work on; Prepare gives each
// test fresh settings and its command line.
app::Program program;

using testsupport::Beeps;
using testsupport::ScreenRow;
using testsupport::ScreenText;

void Prepare(const std::string& keys, const std::string& tail = "") {
  testsupport::StartConsole(keys);
  testsupport::InstallTestDrives({{'A', 2880}, {'C', 20000}, {'D', 20000}});
  program.settings = settings::TestSettings{};
  testsupport::UseCommandTail(program.configuration, tail);
}

void RunSetup(const std::string& keys, const std::string& tail = "") {
  Prepare(keys, tail);
  app::TestSetup(program);
}

bool Shows(const std::string& text) { return ScreenText().find(text) != std::string::npos; }

std::string ModeTagOnScreen() { return ScreenRow(7).substr(38, 5); }

TEST(TestSetup, TheFirstScreenShowsThePanelTheTagAndTheMenu) {
  RunSetup("g");
  EXPECT_EQ(ScreenRow(1).substr(12, 12), "Ratebox v2.0");
  EXPECT_EQ(ModeTagOnScreen(), "(R-1)");
  EXPECT_EQ(testsupport::CellAt(39, 7).attribute, 0x1A);
  EXPECT_NE(ScreenRow(12).find("Go!  Drive  Passes"), std::string::npos);
  EXPECT_EQ(program.settings.drive_list, "C");
  EXPECT_EQ(program.settings.drives[0].drive_number, 2);
  EXPECT_FALSE(program.settings.first_menu_entry);
  EXPECT_FALSE(pc::machine.cursor.Visible());
}

TEST(TestSetup, ModeThenPassesFiveChangeTheTagAndTheDescriptions) {
  RunSetup("mp5<Enter><Right><Right>g");
  EXPECT_EQ(ModeTagOnScreen(), "(S-5)");
  EXPECT_NE(ScreenRow(13).find("(default = 5)"), std::string::npos);
  EXPECT_EQ(program.settings.read_mode, settings::ReadMode::Sequential);
  for (const settings::TestDrive& drive : program.settings.drives) EXPECT_EQ(drive.passes, 5);
  EXPECT_EQ(program.settings.passes_text, "5");

  RunSetup("m<Right><Right><Right><Right>g");
  EXPECT_NE(ScreenRow(13).find("Current: SEQUENTIAL"), std::string::npos);
  RunSetup("mm<Right><Right><Right><Right>g");
  EXPECT_NE(ScreenRow(13).find("Current: REPEAT"), std::string::npos);
}

TEST(TestSetup, DriveItemTakesValidLettersAndBeepsAtTheRest) {
  const struct {
    const char* keys;
    const char* drive_list;
    uint64_t beeps;
  } cases[] = {
      {"dbcd<BS><Enter>g", "C", 1},     // b is no drive
      {"dc<BS><Enter>g", "C", 1},       // a single letter stays
      {"d<Enter>g", "", 0},             // no drive at all
      {"dcdc<Enter>g", "CDC", 0},       // a letter may come twice
      {"dAd<F1><Enter>g", "AD", 0},     // an extended key is passed over
  };
  for (const auto& c : cases) {
    RunSetup(c.keys);
    EXPECT_EQ(program.settings.drive_list, c.drive_list) << c.keys;
    EXPECT_EQ(Beeps(), c.beeps) << c.keys;
    for (size_t k = 0; k < program.settings.drive_list.size(); ++k) {
      EXPECT_EQ(program.settings.drives[k].letter, c.drive_list[k]) << c.keys;
      EXPECT_EQ(program.settings.drives[k].drive_number, c.drive_list[k] - 'A') << c.keys;
    }
  }
  Prepare("dcd<BS><Enter>");
  program.settings.unattended = true;  // one item, then the setup ends
  app::TestSetup(program);
  EXPECT_TRUE(Shows("Valid drives: A C D "));
  EXPECT_TRUE(Shows("Enter drive letter(s) to read: C   "));
}

// Extended keys whose scan codes are letters of drives the system has name
// no drive: Left is 75 ('K'), Down 80 ('P'), Shift-F6 89 ('Y'), F9 67 ('C'),
// Home 71 ('G').
TEST(TestSetup, AnExtendedKeyNamesNoDriveWhateverItsScanCode) {
  const struct {
    const char* keys;
    const char* drive_list;
  } cases[] = {
      {"d<Left><Down><S-F6><F9><Home><Enter>g", ""},
      {"dk<Left>p<Down><Enter>g", "KP"},
      {"d<S-F6>y<F9>c<Enter>g", "YC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    testsupport::StartConsole(c.keys);
    testsupport::InstallTestDrives({{'C', 20000}, {'G', 20000}, {'K', 20000}, {'P', 20000}, {'Y', 20000}});
    program.settings = settings::TestSettings{};
    testsupport::UseCommandTail(program.configuration, "");
    app::TestSetup(program);
    EXPECT_EQ(program.settings.drive_list, c.drive_list);
    EXPECT_EQ(Beeps(), 0u);
  }
}

TEST(TestSetup, PassesRepeatsThePromptUntilADigitFromOneToNine) {
  RunSetup("p0<Enter>x<Enter><Enter>7abc<Enter>g");
  for (const settings::TestDrive& drive : program.settings.drives) EXPECT_EQ(drive.passes, 7);
  EXPECT_EQ(program.settings.passes_text, "7");
  EXPECT_EQ(ModeTagOnScreen(), "(R-7)");
}

TEST(TestSetup, CommentAsksOnceForEveryListedDrive) {
  RunSetup("dcd<Enter>cfirst disk<Enter>second<Enter>g");
  EXPECT_EQ(program.settings.drives[0].comment, "first disk");
  EXPECT_EQ(program.settings.drives[1].comment, "second");
  EXPECT_EQ(program.settings.drives[2].comment, "");

  RunSetup("d<Enter>cg");  // no drive: nothing asked
  EXPECT_EQ(program.settings.drives[0].comment, "");
}

TEST(TestSetup, EscAtACommentKeepsTheCommentAsItWas) {
  RunSetup("dcd<Enter>cfirst disk<Enter>second<Enter>cnew<Esc>other<Enter>g");
  EXPECT_EQ(program.settings.drives[0].comment, "first disk");
  EXPECT_EQ(program.settings.drives[1].comment, "other");
}

TEST(TestSetup, CommentShowsTheDriveAndTheCount) {
  // After the comment the window is cleared by the next menu; Quit keeps
  // the last screen, so the last item here is the comment itself.
  Prepare("cab<Enter>q");
  program.settings.unattended = true;  // one item, then the setup ends
  app::TestSetup(program);
  EXPECT_TRUE(Shows("Comment for drive C: ab"));
  EXPECT_TRUE(Shows("(48 max)"));
}

TEST(TestSetup, LogItemSetsTheLogFile) {
  const struct {
    const char* keys;
    bool log_on;
    const char* name;
  } cases[] = {
      {"ly<Enter>g", true, "ratebox.log"},
      {"lyspeed1<Enter>g", true, "speed1.log"},
      {"lytour.log<Enter>g", true, "tour.log"},  // the extension typed is kept
      {"lyspeed.test<Enter>g", true, "speed.test"},
      {"lya,b<Enter>g", true, "ab.log"},         // the editor refuses what is no name's
      {"lyaveryveryverylongname<Enter>g", true, "averyveryverylongn.log"},  // 18 characters
      {"lxy<Enter>g", true, "ratebox.log"},
      {"l<Esc>g", false, ""},
      {"ln<Esc>g", false, ""},                   // leaving the picker
  };
  for (const auto& c : cases) {
    RunSetup(c.keys);
    EXPECT_EQ(program.settings.log_on, c.log_on) << c.keys;
    EXPECT_EQ(program.settings.log_file_name, c.name) << c.keys;
  }
}

TEST(TestSetup, AnExistingLogIsPickedFromTheCurrentFolder) {
  testsupport::TempDir dir;
  { std::ofstream(dir / "old.log") << "x"; }
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  RunSetup("ln<Enter>g");  // the first entry is old.log
  std::filesystem::current_path(before);
  EXPECT_TRUE(program.settings.log_on);
  EXPECT_EQ(program.settings.log_file_name, "old.log");
}

TEST(TestSetup, EscInTheLogQuestionSaysUserAbort) {
  Prepare("l<Esc>");
  program.settings.unattended = true;
  app::TestSetup(program);
  EXPECT_TRUE(Shows("Save data to a NEW file? Y/N - User abort!"));
  EXPECT_FALSE(program.settings.log_on);
}

TEST(TestSetup, QuitSetsQuitAndTheOtherItemsComeBackToTheMenu) {
  // Esc leaves the log picker of the analysis and the View item's picker;
  // the help pages wait three times and the formula screens once.
  RunSetup("a<Esc>v<Esc>h<Enter><Enter><Enter><Enter>q");
  EXPECT_TRUE(program.settings.quit);
  EXPECT_FALSE(program.settings.first_menu_entry);
}

TEST(TestSetup, TheScreenIsBuiltAgainAfterTheAnalysis) {
  RunSetup("a<Esc>g");
  EXPECT_EQ(ScreenRow(1).substr(12, 12), "Ratebox v2.0");
  EXPECT_EQ(ModeTagOnScreen(), "(R-1)");
  EXPECT_NE(ScreenRow(12).find("Go!  Drive  Passes"), std::string::npos);
}

TEST(TestSetup, AValidCommandLineEndsTheSetupWithoutTheMenu) {
  RunSetup("", "/d3:fast");  // no keys: the menu would end the test process
  EXPECT_EQ(program.settings.drive_list, "D");
  EXPECT_EQ(program.settings.drives[0].passes, 3);
  EXPECT_EQ(program.settings.drives[0].comment, "fast");
  EXPECT_FALSE(program.settings.first_menu_entry);
  EXPECT_EQ(ScreenRow(12).find("Go!"), std::string::npos);
}

// The notice stands below the menu while it waits, and goes with the pick.
TEST(TestSetup, ADriveNotFoundLeavesTheMessageWithTheMenu) {
  const testsupport::TempDir dir;
  Prepare("d<Enter>g", "/b");
  testsupport::SnapInto(dir.path());
  app::TestSetup(program);
  testsupport::SnapInto("");
  EXPECT_EQ(program.settings.drive_list, "");
  const std::string notice = "Your selected drive not found in the list of valid drives.";
  EXPECT_TRUE(testsupport::AnySnapShows(dir.path(), notice));
  const std::vector<std::string> snaps = testsupport::SnapFiles(dir.path());
  std::vector<std::string> prompt;  // the drive letters asked for
  for (const std::string& snap : snaps) {
    const std::vector<std::string> rows = testsupport::SnapRows(snap);
    if (rows.size() > 15 && rows[15].starts_with("Enter drive letter(s) to read: ")) prompt = rows;
  }
  ASSERT_FALSE(prompt.empty());
  EXPECT_EQ(prompt[15].find("drives."), std::string::npos);
}

TEST(TestSetup, AnUnattendedRunReachingTheMenuCarriesOutOneItem) {
  RunSetup("m", "+ /b");
  EXPECT_EQ(program.settings.read_mode, settings::ReadMode::Sequential);
  EXPECT_TRUE(program.settings.unattended);
}

TEST(TestSetup, TheCommandLineCountsOnlyOnTheFirstEntry) {
  Prepare("g", "/d");
  program.settings.first_menu_entry = false;
  app::TestSetup(program);
  EXPECT_EQ(program.settings.drive_list, "C");
}

TEST(TestSetup, ABlankTailLeavesEverythingToTheMenu) {
  RunSetup("g", " \t ");
  EXPECT_EQ(program.settings.drive_list, "C");
  EXPECT_FALSE(program.settings.log_on);
}

TEST(TestRun, ASecondRunStartsAfreshButKeepsPassesAndMode) {
  // First run: two drives with comments, the log, Sequential, 2 passes
  // (as many as the small test drives hold); a key for the finished graph;
  // the second run quits at once. The clock the test asks for is the one
  // both runs wait on: choosing the configuration leaves it alone.
  const testsupport::VirtualPauseClock no_waits;
  testsupport::TempDir dir;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());  // the log goes here
  Prepare("dcd<Enter>cone<Enter>two<Enter>ly<Enter>mp2<Enter>g" "<Esc>" "q");
  program.settings.first_menu_entry = true;
  app::TestRun(program, measure::ProgramClock());
  EXPECT_EQ(program.settings.drive_list, "CD");
  EXPECT_TRUE(std::filesystem::exists(dir / "ratebox.log"));
  app::TestRun(program, measure::ProgramClock());
  std::filesystem::current_path(before);
  EXPECT_TRUE(program.settings.quit);
  EXPECT_EQ(program.settings.drive_list, "C");     // the menu's default only
  EXPECT_EQ(program.settings.drives[1].letter, 0);
  EXPECT_EQ(program.settings.drives[0].comment, "");
  EXPECT_EQ(program.settings.drives[1].comment, "");
  EXPECT_FALSE(program.settings.log_on);
  EXPECT_EQ(program.settings.read_mode, settings::ReadMode::Sequential);
  EXPECT_EQ(program.settings.drives[0].passes, 2);
  EXPECT_EQ(program.settings.drives[25].passes, 2);
  EXPECT_EQ(program.settings.passes_text, "2");
  EXPECT_EQ(no_waits.RealWaits(), 0u);
}

// The title's progress starts with the calibration, and a stop there takes
// it away again before the menu comes back.
TEST(TestRun, EscDuringTheCalibrationLeavesNoProgressInTheTitle) {
  const testsupport::VirtualPauseClock no_waits;
  Prepare("g<Wait:1000><Esc>");   // a second into the calibration's five passes
  program.settings.first_menu_entry = true;
  app::TestRun(program, measure::ProgramClock());
  EXPECT_TRUE(Shows("Test stopped by Esc.")) << ScreenText();
  EXPECT_EQ(pc::machine.progress.text, "");
  // The menu that comes back says which drive's test stopped.
  const testsupport::TempDir dir;
  testsupport::StartConsole("q");
  testsupport::SnapInto(dir.path());
  app::TestRun(program, measure::ProgramClock());
  testsupport::SnapInto("");
  EXPECT_TRUE(testsupport::AnySnapShows(dir.path(), "Esc stopped the test of C:. "));
  EXPECT_EQ(program.settings.menu_notice, "");
}

// After a stop the menu says what the log holds of the drives finished
// before the stopped one.
TEST(TestRun, TheStoppedTestsNoticeSaysWhatTheLogHolds) {
  const struct {
    const char* finished;
    const char* log;  // nullptr: no log kept
    const char* notice;
  } cases[] = {
      {"C", "ratebox.log", "Esc stopped the test of D:; ratebox.log holds the tests finished before it: C:."},
      {"", "ratebox.log", "Esc stopped the test of D:; none finished before it; ratebox.log is as it was."},
      {"CE", nullptr, "Esc stopped the test of D:; no log was kept for the tests finished before it."},
      {"", nullptr, "Esc stopped the test of D:."},
      {"CE", "a-long-name-of-the-log.log",
       "Esc stopped the test of D:; a-long-name-of-the-log.log holds the tests finished\r\nbefore it: C:, E:."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::StoppedTestNotice('D', c.finished, c.log != nullptr, c.log != nullptr ? c.log : ""), c.notice);
}

}  // namespace
