// The command line and the setup menu, end to end on image drives: the
// real program, its snaps and its exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/logged_drives.h"
#include "tests/support/run_program.h"

namespace {

using testsupport::AnySnapShows;
using testsupport::SnapFiles;
using testsupport::SnapRows;

constexpr const char* kMenuBar = "Go!  Drive  Passes  Comment  Mode  Log  Analyze  View  Help  Quit";
constexpr const char* kNotFound = "Your selected drive not found in the list of valid drives.";

struct Session {
  testsupport::TempDir dir;
  testsupport::ProgramRun run;
  std::string snaps() const { return dir / "snaps"; }

  // Runs Ratebox on image drives (letters given, each of size_sectors)
  // with the keys and the DOS command line after the platform's options.
  void Run(const std::string& letters, const std::string& keys, const std::vector<std::string>& tail,
           uint64_t size_sectors = 4096) {
    std::vector<std::string> arguments = {"--display=headless", "--snap=" + snaps(), "--keys=" + keys};
    for (char letter : letters) {
      const std::string image = dir / (std::string(1, letter) + ".img");
      testsupport::MakeImage(image, size_sectors);
      arguments.push_back(std::string("--drive=") + letter + ":" + image);
    }
    arguments.insert(arguments.end(), tail.begin(), tail.end());
    run = testsupport::RunRatebox(arguments, dir.path());
  }

  // The text snaps in order, each as its 25 rows joined.
  std::vector<std::string> Screens() const {
    std::vector<std::string> screens;
    for (const std::string& file : SnapFiles(snaps())) {
      if (file.substr(file.size() - 4) != ".txt") continue;
      std::string text;
      for (const std::string& row : SnapRows(file)) text += row + "\n";
      screens.push_back(text);
    }
    return screens;
  }

  // Place of the first graphics snap among all snaps, or -1.
  int FirstGraph() const {
    const std::vector<std::string> files = SnapFiles(snaps());
    for (size_t i = 0; i < files.size(); ++i)
      if (files[i].substr(files[i].size() - 4) == ".png") return static_cast<int>(i);
    return -1;
  }
  // Place among all snaps of the first text snap showing text, or -1.
  int FirstSnapShowing(const std::string& text) const {
    const std::vector<std::string> files = SnapFiles(snaps());
    for (size_t i = 0; i < files.size(); ++i) {
      if (files[i].substr(files[i].size() - 4) != ".txt") continue;
      for (const std::string& row : SnapRows(files[i]))
        if (row.find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }
  std::string File(const std::string& name) const {
    std::ifstream in(dir / name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  // Index of the first screen (after the one at after) showing text, or -1.
  int FirstShowing(const std::string& text, int after = -1) const {
    const std::vector<std::string> screens = Screens();
    for (size_t i = static_cast<size_t>(after + 1); i < screens.size(); ++i)
      if (screens[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
};

// What the log must hold for one drive of a run.
struct LoggedDriveExpected {
  char letter;
  int passes;
  const char* comment;   // the comment line: the mode tag, then the comment
};

struct DriveSwitchCase {
  const char* name;
  std::vector<std::string> tail;   // "y" in each, so that the log shows what the run used
  const char* letters;
  std::vector<LoggedDriveExpected> logged;   // in the order measured
};

// Room for nine passes: a smaller drive would lower every passes number the
// switches give to what fits.
constexpr uint64_t kNinePassSectors = 100000;

// gtest shows a case by its name.
void PrintTo(const DriveSwitchCase& c, std::ostream* out) { *out << c.name; }

class ValidDriveSwitches : public ::testing::TestWithParam<DriveSwitchCase> {};

// Each case its own test, so that they run side by side: every one
// measures its drives.
TEST_P(ValidDriveSwitches, TestWithoutTheMenuFirst) {
  const DriveSwitchCase& c = GetParam();
  Session session;
  // Esc closes the finished graph; the second run's menu quits.
  session.Run(c.letters, "<Esc>q", c.tail, kNinePassSectors);
  EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
  const int graph = session.FirstGraph();
  const int menu = session.FirstSnapShowing(kMenuBar);
  ASSERT_GE(graph, 0);
  EXPECT_GT(menu, graph);  // the graph first, the menu only in the second run

  // The run measured the drives with the passes, comments and mode the
  // switches and words gave.
  const testsupport::LoggedRun log = testsupport::ReadLoggedRun(session.dir / "ratebox.log");
  EXPECT_TRUE(log.well_formed);
  ASSERT_EQ(log.drives.size(), c.logged.size());
  for (size_t i = 0; i < c.logged.size(); ++i) {
    const LoggedDriveExpected& expected = c.logged[i];
    const testsupport::LoggedDrive& logged = log.drives[i];
    // The images are sparse: their holes are named after the letter.
    EXPECT_EQ(logged.drive_line.substr(0, 24), std::string("Testing drive volume ") + expected.letter + ": ") << i;
    EXPECT_NE(logged.drive_line.find("image with holes read as zeros"), std::string::npos) << i;
    EXPECT_EQ(logged.numbers.passes, expected.passes) << expected.letter;
    EXPECT_EQ(logged.comment, expected.comment) << expected.letter;
    EXPECT_EQ(logged.numbers.total_bytes, static_cast<uint64_t>(expected.passes) * 4161536u) << expected.letter;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SetupEndToEnd, ValidDriveSwitches,
    ::testing::Values(
        DriveSwitchCase{"C9_with_comment", {"/c9:MD-123_with_cache", "y"}, "C", {{'C', 9, "(R) MD-123_with_cache"}}},
        DriveSwitchCase{"D_then_C_tested_in_order", {"/d", "/c", "y"}, "CD", {{'C', 5, "(R) "}, {'D', 5, "(R) "}}},
        DriveSwitchCase{"CD9_passes_and_comment_for_D", {"/cd9:x", "y"}, "CD", {{'C', 5, "(R) "}, {'D', 9, "(R) x"}}},
        DriveSwitchCase{"C12_out_of_range_gives_five", {"/c12:abc", "y"}, "C", {{'C', 5, "(R) "}}},
        DriveSwitchCase{"C9_comment_then_a_word", {"/c9:abc", "def", "y"}, "C", {{'C', 9, "(R) abc"}}},
        DriveSwitchCase{"C9_quoted_comment", {"/c9:\"my disk\"", "y"}, "C", {{'C', 9, "(R) \"my disk\""}}},
        DriveSwitchCase{"upper_C9_before_lower_c3", {"/C9", "/c3", "y"}, "C", {{'C', 9, "(R) "}}},
        DriveSwitchCase{"C2_sequential", {"/c2:seq", "m", "y"}, "C", {{'C', 2, "(S) seq"}}},
        DriveSwitchCase{"C0_raised_to_one", {"/c0:none", "y"}, "C", {{'C', 1, "(R) none"}}}),
    [](const ::testing::TestParamInfo<DriveSwitchCase>& info) { return std::string(info.param.name); });

// With the log on, the log tells which drives were tested, in which order,
// with which comments. Each case its own test, as each measures.
struct LoggedCase {
  const char* name;
  std::vector<std::string> tail;
  const char* letters;
  std::vector<std::string> expected;   // in this order in the log
};

void PrintTo(const LoggedCase& c, std::ostream* out) { *out << c.name; }

class LoggedCommandLine : public ::testing::TestWithParam<LoggedCase> {};

TEST_P(LoggedCommandLine, TheLogShowsTheDrivesAndComments) {
  const LoggedCase& c = GetParam();
  Session session;
  session.Run(c.letters, "<Esc>q", c.tail);
  EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
  const std::string log = session.File("ratebox.log");
  size_t at = 0;
  for (const std::string& text : c.expected) {
    at = log.find(text, at);
    EXPECT_NE(at, std::string::npos) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    SetupEndToEnd, LoggedCommandLine,
    ::testing::Values(
        LoggedCase{"D_then_C", {"/d", "/c", "y"}, "CD", {"Testing drive volume C:", "Testing drive volume D:"}},
        LoggedCase{"C9_with_comment", {"/c9:MD-123_with_cache", "y"}, "C",
                   {"Testing drive volume C:", "(R) MD-123_with_cache"}},
        LoggedCase{"C1_quoted_comment", {"/c1:\"my disk\"", "y"}, "C", {"(R) \"my disk\""}},
        // Typed in UTF-8, logged in the PC's code page; "?" where it has none.
        LoggedCase{"C1_comment_outside_ascii", {"/c1:caf\u00e9_\u00fc\u20ac", "y"}, "C",
                   {"(R) caf\x82_\x81?\r\n"}}),
    [](const ::testing::TestParamInfo<LoggedCase>& info) { return std::string(info.param.name); });

TEST(SetupEndToEnd, AnInvalidSwitchStopsBeforeTheScreenWithCodeOne) {
  const struct {
    const char* tail;
    const char* shown;  // a character outside ASCII whole, as typed
  } cases[] = {{"/!", "!"}, {"/c9{", "{"}, {"/\u00e9", "\u00e9"}, {"/c\u20ac", "\u20ac"}};
  for (const auto& c : cases) {
    Session session;
    session.Run("C", "q", {c.tail});
    EXPECT_EQ(session.run.exit_code, 1) << c.tail;
    EXPECT_EQ(session.run.err, std::string("Error: switch ") + c.shown + " is not valid\n") << c.tail;
    EXPECT_TRUE(SnapFiles(session.snaps()).empty()) << c.tail;  // nothing was shown
  }
}

TEST(SetupEndToEnd, HelpSwitchShowsTheHelpThenTheMessageAndTheMenu) {
  Session session;
  session.Run("C", "<Enter><Enter><Enter>q", {"/?"});
  EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
  const int help = session.FirstShowing("Command Line Instructions:");
  const int message = session.FirstShowing(kNotFound);
  ASSERT_GE(help, 0);
  EXPECT_GT(message, help);
  EXPECT_NE(session.Screens()[static_cast<size_t>(message)].find(kMenuBar), std::string::npos);
}

TEST(SetupEndToEnd, PlusAloneTestsDriveCOnceAndEnds) {
  Session session;
  session.Run("C", "", {"+"});  // no key is needed
  EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
  EXPECT_FALSE(AnySnapShows(session.snaps(), kMenuBar));
  EXPECT_GE(session.FirstGraph(), 0);  // the test ran
}

TEST(SetupEndToEnd, WordsYAndMReachTheMenuInSequentialMode) {
  Session session;
  session.Run("C", "<Right><Right><Right><Right>q", {"y", "m"});
  EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
  EXPECT_GE(session.FirstShowing("(S-1)"), 0);
  EXPECT_GE(session.FirstShowing("Current: SEQUENTIAL"), 0);
}

TEST(SetupEndToEnd, ASwitchForAMissingDriveGivesTheMessage) {
  Session session;
  session.Run("ACD", "q", {"/b"});
  EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
  const int menu = session.FirstShowing(kMenuBar);
  ASSERT_GE(menu, 0);
  EXPECT_NE(session.Screens()[static_cast<size_t>(menu)].find(kNotFound), std::string::npos);
}

TEST(SetupEndToEnd, AnEmptyOrBlankTailLeavesEverythingToTheMenu) {
  for (const std::vector<std::string>& tail : {std::vector<std::string>{}, std::vector<std::string>{" \t "}}) {
    Session session;
    session.Run("C", "q", tail);
    EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
    const int menu = session.FirstShowing(kMenuBar);
    ASSERT_GE(menu, 0);
    EXPECT_EQ(session.Screens()[static_cast<size_t>(menu)].find(kNotFound), std::string::npos);
  }
}

TEST(SetupEndToEnd, TheFirstScreenShowsTagPassesAndMode) {
  Session session;
  session.Run("C", "<Right><Right><Right><Right>q", {});
  const int first = session.FirstShowing(kMenuBar);
  ASSERT_GE(first, 0);
  const std::string first_menu = session.Screens()[static_cast<size_t>(first)];
  EXPECT_NE(first_menu.find("Ratebox v2.0"), std::string::npos);
  EXPECT_NE(first_menu.find("Dos Data Transfer Rate Test"), std::string::npos);
  EXPECT_NE(first_menu.find("(R-1)"), std::string::npos);
  EXPECT_NE(first_menu.find("Start the test run."), std::string::npos);
  EXPECT_GT(session.FirstShowing("Set the number of test passes.   (default = 1)"), first);
  EXPECT_GT(session.FirstShowing("Current: REPEAT"), first);
}

TEST(SetupEndToEnd, ModeThenPassesFiveShowTheNewSettings) {
  Session session;
  session.Run("C", "mp5<Enter><Right><Right><Right><Right>q", {});
  EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
  EXPECT_GE(session.FirstShowing("(S-5)"), 0);
  EXPECT_GE(session.FirstShowing("(default = 5)"), 0);
  EXPECT_GE(session.FirstShowing("Current: SEQUENTIAL"), 0);
}

TEST(SetupEndToEnd, DriveItemWithDrivesACD) {
  Session session;
  session.Run("ACD", "dbcd<BS><Enter>ly<Enter>g<Esc>q", {});
  EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
  EXPECT_GE(session.FirstShowing("Valid drives: A C D"), 0);
  const std::string log = session.File("ratebox.log");
  EXPECT_NE(log.find("Testing drive volume C:"), std::string::npos);
  EXPECT_EQ(log.find("Testing drive volume D:"), std::string::npos);
}

TEST(SetupEndToEnd, TheLogItemNamesTheLogTheRunWrites) {
  const struct {
    const char* keys;
    const char* log;
  } cases[] = {{"lyspeed1<Enter>g<Esc>q", "speed1.log"}, {"ly<Enter>g<Esc>q", "ratebox.log"}};
  for (const auto& c : cases) {
    Session session;
    session.Run("C", c.keys, {});
    EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
    EXPECT_TRUE(std::filesystem::exists(session.dir / c.log)) << c.log;
  }
}

TEST(SetupEndToEnd, CommentCountsDownForEachDrive) {
  Session session;
  session.Run("CD", "dcd<Enter>cabc<BS><Enter>" + std::string(51, 'z') + "<Enter>q", {});
  EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
  const int c_count = session.FirstShowing("(47 max)");
  const int c_back = session.FirstShowing("(48 max)", c_count);
  const int d_full = session.FirstShowing("( 0 max)", c_back);
  ASSERT_GE(c_count, 0);
  EXPECT_GT(c_back, c_count);
  EXPECT_GT(d_full, c_back);
  EXPECT_NE(session.Screens()[static_cast<size_t>(c_count)].find("Comment for drive C: abc"), std::string::npos);
  EXPECT_NE(session.Screens()[static_cast<size_t>(d_full)].find("Comment for drive D: " + std::string(50, 'z')),
            std::string::npos);
}

}  // namespace
