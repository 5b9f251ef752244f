// A log name typed at its prompt that no log could be written under is
// refused there with the reason, before anything is measured, and the
// prompt asks again: the run goes on with the next name, which works.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/logged_drives.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

TEST(LogNamePrompt, ANameNoLogCanTakeIsRefusedAndAskedForAgain) {
  testsupport::TempDir dir;
  const std::string image = dir / "disk.img";
  testsupport::MakeImage(image, 4000);
  const struct {
    std::string typed;
    std::string reason;   // on the screen under the prompt
  } cases[] = {
      {".", " . names a folder, not a file: name a file."},
      {"..", " .. names a folder, not a file: name a file."},
      {"box.log", "box.log is a folder."},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string work = dir / ("work" + std::to_string(++round)), snaps = work + "-snaps";
    fs::create_directories(work + "/box.log");
    // Log: a new file, the name refused, then one that works; Go! on drive C:.
    const auto run = testsupport::RunRatebox(
        {"--display=headless", "--drive=C:" + image, "--snap=" + snaps,
         "--keys=<Right><Right><Right><Right><Right><Enter>y" + c.typed + "<Enter>good<Enter><Enter>c<Enter><Esc>q"},
        work);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    bool said = false;
    for (const std::string& snap : testsupport::SnapFiles(snaps)) {
      if (!snap.ends_with(".txt")) continue;
      std::string screen;
      for (const std::string& row : testsupport::SnapRows(snap)) screen += row;
      said = said || screen.find(c.reason) != std::string::npos;
    }
    EXPECT_TRUE(said) << "the reason is shown under the prompt";
    EXPECT_EQ(testsupport::ReadLoggedRun(work + "/good.log").drives.size(), 1u);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(work)) ++files;
    EXPECT_EQ(files, 2u) << "only good.log and the folder box.log";
  }
}

}  // namespace
