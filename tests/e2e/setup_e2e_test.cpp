// The command line and the setup menu, end to end on image drives: the
// real program, its snaps and its exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

  // Runs Ratebox on image drives (letters given) with the keys and the
  // DOS command line after the platform's options.
  void Run(const std::string& letters, const std::string& keys, const std::vector<std::string>& tail) {
    std::vector<std::string> arguments = {"--display=headless", "--snap=" + snaps(), "--keys=" + keys};
    for (char letter : letters) {
      const std::string image = dir / (std::string(1, letter) + ".img");
      testsupport::MakeImage(image, 4096);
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

  // Index of the first screen (after the one at after) showing text, or -1.
  int FirstShowing(const std::string& text, int after = -1) const {
    const std::vector<std::string> screens = Screens();
    for (size_t i = static_cast<size_t>(after + 1); i < screens.size(); ++i)
      if (screens[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }
};

struct DriveSwitchCase {
  std::vector<std::string> tail;
  const char* letters;
  const char* drives_to_test;
};

class ValidDriveSwitches : public ::testing::TestWithParam<DriveSwitchCase> {};

// Each case its own test, so that they run side by side: every one
// measures its drives.
TEST_P(ValidDriveSwitches, TestWithoutTheMenuFirst) {
  const DriveSwitchCase& c = GetParam();
  Session session;
  // Esc closes the finished graph; the second run's menu quits.
  session.Run(c.letters, "<Esc>q", c.tail);
  EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
  const int tested = session.FirstShowing(c.drives_to_test);
  const int menu = session.FirstShowing(kMenuBar);
  ASSERT_GE(tested, 0);
  EXPECT_GT(menu, tested);  // the menu only in the second run
}

INSTANTIATE_TEST_SUITE_P(
    SetupEndToEnd, ValidDriveSwitches,
    ::testing::Values(DriveSwitchCase{{"/c9:MD-123_with_cache"}, "C", "Drives to test = C   (1)"},
                      DriveSwitchCase{{"/d", "/c"}, "CD", "Drives to test = CD   (2)"},
                      DriveSwitchCase{{"/cd9:x"}, "CD", "Drives to test = CD   (2)"},
                      DriveSwitchCase{{"/c12:abc"}, "C", "Drives to test = C   (1)"},
                      DriveSwitchCase{{"/c9:abc", "def"}, "C", "Drives to test = C   (1)"},
                      DriveSwitchCase{{"/c9:\"my disk\""}, "C", "Drives to test = C   (1)"},
                      DriveSwitchCase{{"/C9", "/c3"}, "C", "Drives to test = C   (1)"}));

TEST(SetupEndToEnd, TheCommandLinesCommentReachesTheLog) {
  Session session;
  session.Run("C", "<Esc>q", {"/c9:MD-123_with_cache", "y"});
  EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
  std::ifstream log(session.dir / "ratebox.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("MD-123_with_cache"), std::string::npos) << text.substr(0, 400);
}

TEST(SetupEndToEnd, AnInvalidSwitchStopsBeforeTheScreenWithCodeOne) {
  for (const char* tail : {"/!", "/c9{"}) {
    Session session;
    session.Run("C", "q", {tail});
    EXPECT_EQ(session.run.exit_code, 1) << tail;
    const std::string expected = std::string("Error: switch ") + (tail[1] == '!' ? '!' : '{') + " is not valid\n";
    EXPECT_EQ(session.run.err, expected) << tail;
    EXPECT_TRUE(SnapFiles(session.snaps()).empty()) << tail;  // nothing was shown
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
  EXPECT_TRUE(AnySnapShows(session.snaps(), "Thank you for testing your drives with Ratebox."));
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
  const std::vector<std::string> screens = session.Screens();
  ASSERT_FALSE(screens.empty());
  EXPECT_NE(screens[0].find(kNotFound), std::string::npos);
  EXPECT_NE(screens[0].find(kMenuBar), std::string::npos);
}

TEST(SetupEndToEnd, AnEmptyOrBlankTailLeavesEverythingToTheMenu) {
  for (const std::vector<std::string>& tail : {std::vector<std::string>{}, std::vector<std::string>{" \t "}}) {
    Session session;
    session.Run("C", "q", tail);
    EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
    const std::vector<std::string> screens = session.Screens();
    ASSERT_FALSE(screens.empty());
    EXPECT_NE(screens[0].find(kMenuBar), std::string::npos);
    EXPECT_EQ(screens[0].find(kNotFound), std::string::npos);
  }
}

TEST(SetupEndToEnd, TheFirstScreenShowsTagPassesAndMode) {
  Session session;
  session.Run("C", "<Right><Right><Right><Right>q", {});
  const std::vector<std::string> screens = session.Screens();
  ASSERT_GE(screens.size(), 5u);
  EXPECT_NE(screens[0].find("Ratebox v2.0"), std::string::npos);
  EXPECT_NE(screens[0].find("Dos Data Transfer Rate Test"), std::string::npos);
  EXPECT_NE(screens[0].find("(R-1)"), std::string::npos);
  EXPECT_NE(screens[0].find("Start the test run."), std::string::npos);
  EXPECT_NE(screens[2].find("Set the number of test passes.   (default = 1)"), std::string::npos);
  EXPECT_NE(screens[4].find("Current: REPEAT"), std::string::npos);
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
  session.Run("ACD", "dbcd<BS><Enter>g<Esc>q", {});
  EXPECT_EQ(session.run.exit_code, 0) << session.run.err;
  EXPECT_GE(session.FirstShowing("Valid drives: A C D"), 0);
  EXPECT_GE(session.FirstShowing("Drives to test = C   (1)"), 0);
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
