#include "console/file_picker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frontend/frontend.h"
#include "pc/keyboard.h"
#include "frontend/snap.h"
#include "pc/text_console.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/run_program.h"
#include "tests/support/headless_front_end.h"

namespace {

namespace fs = std::filesystem;

void Touch(const std::string& path, const std::string& contents = "x") { std::ofstream(path) << contents; }

// Runs the picker with the common placement and the keys given; every key
// wait leaves a snap of the screen.
class FilePicker : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartHeadless();
    pc::con::SetTextMode();
    fs::create_directories(dir / "files");
    testsupport::SnapInto(dir / "snaps");
  }
  void TearDown() override { testsupport::SnapInto(""); }
  console::PickResult Pick(const std::string& keys, const std::string& mask, bool comments = false) {
    pc::keyboard::SetScript(pc::keys::ParseKeyScript(keys).keys);
    return console::PickFile(mask, comments ? console::PickerComments::Shown : console::PickerComments::Hidden);
  }
  // Screen rows (1-based) of the n-th key wait.
  std::vector<std::string> Wait(size_t n) {
    const auto snaps = testsupport::SnapFiles(dir / "snaps");
    return n < snaps.size() ? testsupport::SnapRows(snaps[n]) : std::vector<std::string>(25);
  }
  std::string Files() const { return dir / "files"; }
  testsupport::TempDir dir;
};

TEST_F(FilePicker, ThreeFilesAndTheParentGiveFourRowsWithoutMore) {
  for (const char* name : {"a.log", "b.log", "c.log", "d.txt"}) Touch(Files() + "/" + name);
  const auto result = Pick("<Enter>", Files() + "/*.log");
  EXPECT_TRUE(result.chosen);
  EXPECT_EQ(result.path, Files() + "/a.log");
  const auto rows = Wait(0);
  EXPECT_EQ(rows[13].rfind("┌─files────────┐", 0), 0u);
  EXPECT_EQ(rows[14], "│ a       .log │" + std::string(64, ' '));
  EXPECT_NE(rows[17].find("../"), std::string::npos);
  EXPECT_EQ(rows[18].rfind("└──────────────┘", 0), 0u);
  EXPECT_EQ(rows[18].find("more"), std::string::npos);
}

TEST_F(FilePicker, TenEntriesReachingRow24ShowNineRowsAndMore) {
  for (int i = 0; i < 10; ++i) Touch(Files() + "/f" + std::to_string(i) + ".log");
  Pick("<Esc>", Files() + "/*.log");
  const auto rows = Wait(0);
  EXPECT_NE(rows[22].find("f8"), std::string::npos);   // row 23: the ninth entry
  EXPECT_NE(rows[23].find(" more "), std::string::npos);  // row 24: the bottom border
}

TEST_F(FilePicker, MovingDownWithArrowOrPAndScrollingTheList) {
  for (int i = 0; i < 12; ++i) Touch(Files() + "/f" + std::to_string(i + 10) + ".log");
  // P moves like Down; ten moves scroll the list past its ninth row.
  const auto result = Pick("P<Down>PPPPPPPP<Up>P<Enter>", Files() + "/*.log");
  EXPECT_EQ(result.path, Files() + "/f20.log");
}

TEST_F(FilePicker, ParentEntryListsTheParentWithTheSameMaskAndEscReturnsWhereItIs) {
  fs::create_directories(Files() + "/sub");
  Touch(Files() + "/top.log");
  Touch(Files() + "/sub/inner.log");
  // top.log, ../, sub/ : go into sub/, then Esc there.
  auto result = Pick("<Down><Down><Enter><Esc>", Files() + "/*.log");
  EXPECT_FALSE(result.chosen);
  EXPECT_EQ(result.path, Files() + "/sub/");
  // inner.log, ../ in sub: take the parent and choose top.log there.
  result = Pick("<Down><Down><Enter><Down><Enter><Enter>", Files() + "/*.log");
  EXPECT_TRUE(result.chosen);
  EXPECT_EQ(result.path, Files() + "/top.log");
}

TEST_F(FilePicker, MaskIgnoresCaseAndSavedPcxCommentsShowBesideTheName) {
  Touch(Files() + "/TEST.LOG");
  Touch(Files() + "/test.log");
  std::string saved(200, '\0');
  const std::string trailer = "C: (R) first drive";
  saved.replace(saved.size() - 53, trailer.size(), trailer);
  Touch(Files() + "/graph.pcx", saved);
  Touch(Files() + "/other.pcx", std::string(200, 'z'));
  const auto logs = Pick("<Down><Enter>", Files() + "/*.log");
  EXPECT_TRUE(logs.chosen);
  Pick("<Down><Esc>", Files() + "/*.pcx", true);
  // Waits 2 and 3 of this test (after the two of the log pick): graph.pcx, then other.pcx.
  const auto on_graph = Wait(2), on_other = Wait(3);
  EXPECT_NE(on_graph[13].find(" Drv (saved comment...) "), std::string::npos);
  EXPECT_NE(on_graph[14].find("C: (R) first drive"), std::string::npos);
  EXPECT_EQ(on_other[15].find("zzz"), std::string::npos);
  EXPECT_EQ(console::SavedPcxComment(Files() + "/other.pcx"), "");
}

// A pipe among the pictures is listed but its trailer is not read: the bar
// moves over it without waiting, and it shows no comment.
TEST_F(FilePicker, APipeAmongThePicturesIsNotReadForItsComment) {
  testsupport::FifoGuard pipe(Files() + "/a_pipe.pcx");
  ASSERT_TRUE(pipe.made());
  Touch(Files() + "/b.pcx", std::string(200, 'z'));
  const auto result = Pick("<Down><Enter>", Files() + "/*.pcx", true);
  EXPECT_EQ(result.path, Files() + "/b.pcx");
  EXPECT_EQ(console::SavedPcxComment(Files() + "/a_pipe.pcx"), "");
  EXPECT_FALSE(pipe.held_up()) << "the picker waited on the pipe";
}

// A big folder: every entry can be reached, the folders after the files and
// the parent too.
TEST_F(FilePicker, EveryEntryOfABigFolderCanBeReached) {
  for (int i = 0; i < 300; ++i) Touch(Files() + "/f" + std::to_string(1000 + i) + ".log");
  fs::create_directories(Files() + "/zsub");
  Touch(Files() + "/zsub/inner.log");
  std::string down;
  for (int i = 0; i < 299; ++i) down += "<Down>";
  auto result = Pick(down + "<Enter>", Files() + "/*.log");
  EXPECT_EQ(result.path, Files() + "/f1299.log");
  // After the 300 files: ../, then zsub/.
  result = Pick(down + "<Down><Down><Enter><Esc>", Files() + "/*.log");
  EXPECT_EQ(result.path, Files() + "/zsub/");
  result = Pick(down + "<Down><Enter><Esc>", Files() + "/*.log");
  EXPECT_EQ(result.path, dir.path() + "/") << "../ leads to the parent";
}

TEST(FilePickerEntries, NamesShowInTheBoxWidth) {
  EXPECT_EQ(console::EntryText("TEST.LOG", false), "TEST    .LOG");
  EXPECT_EQ(console::EntryText("a.log", false), "a       .log");
  EXPECT_EQ(console::EntryText("README", false), "README  ");
  EXPECT_EQ(console::EntryText("a-very-long-name.log", false), "a-very-long~");
  EXPECT_EQ(console::EntryText("../", true), "../");
  EXPECT_EQ(console::EntryText("averyverylongdir/", true), "averyverylo~/");
}

TEST_F(FilePicker, NothingToListOrNoRoomGivesAnEmptyResult) {
  EXPECT_EQ(Pick("", dir / "missing/*.log").path, "");
  pc::con::Window(1, 1, 80, 15);  // the box cannot fit below row 14
  EXPECT_EQ(Pick("", Files() + "/*.log").path, "");
}

}  // namespace
