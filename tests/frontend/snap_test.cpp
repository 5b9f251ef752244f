#include "frontend/snap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pc/text_console.h"
#include "tests/support/run_program.h"
#include "pc/virtual_pc.h"

namespace {

TEST(Snap, TextRowsAreCodePage437AsUtf8) {
  pc::con::SetTextMode();
  pc::con::Write("\xC9\xCD\xBB A\xFE");
  const auto rows = frontend::TextRowsUtf8();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0].substr(0, 14), "\u2554\u2550\u2557 A\u25A0");
}

TEST(Snap, FramePngIsAPalettedImageOf640By480) {
  const auto png = frontend::FramePng();
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(png[16 + 2] * 256 + png[16 + 3], 640);
  EXPECT_EQ(png[20 + 2] * 256 + png[20 + 3], 480);
  EXPECT_EQ(png[25], 3);  // colour type: palette
}

// A snap that cannot be written is told once, with the file and the
// reason; the snaps after it are still tried, so a folder that comes back
// gets them.
TEST(Snap, AFailedWriteIsToldOnceAndLaterSnapsStillLand) {
  testsupport::TempDir dir;
  const std::string folder = dir / "snaps";
  std::ofstream(folder) << "a file where the folder should be";
  frontend::Snaps snaps;
  frontend::SetSnapDirectory(snaps, folder);
  pc::con::SetTextMode();
  ::testing::internal::CaptureStderr();
  frontend::TakeSnap(snaps);
  frontend::TakeSnap(snaps);
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(told, "ratebox: cannot write the snap " + folder + "/0001.txt: Not a directory\n");
  EXPECT_TRUE(snaps.failure_told);

  std::filesystem::remove(folder);
  std::filesystem::create_directory(folder);
  frontend::TakeSnap(snaps);
  EXPECT_EQ(testsupport::SnapFiles(folder), std::vector<std::string>{folder + "/0003.txt"});
}

}  // namespace
