// A graph saved with F2 is found again with the View item's picker and shown
// pixel for pixel as it was saved.
#include <gtest/gtest.h>

#include <string>

#include "tests/export/export_test_support.h"
#include "tests/support/run_program.h"

namespace {

TEST(ViewItem, ShowsTheGraphSavedWithF2PixelForPixel) {
  if (!export_test::HaveTool("pcxtoppm") || !export_test::HaveTool("pngtopnm")) GTEST_SKIP() << "netpbm missing";
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 20000);
  // Measure C: once, save the graph as TEST1, then View: the picker lists
  // TEST1.pcx with its comment; Enter shows it, Enter again, then Quit.
  const auto run = testsupport::RunRatebox(
      {"--display=headless", "--drive=C:" + (dir / "disk.img"), "--snap=" + (dir / "snaps"),
       "--keys=<F2><Esc>TEST1<Enter>v<Enter><Enter>q", "/c1:viewed_again"},
      dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto snaps = testsupport::SnapFiles(dir / "snaps");
  std::string picker, shown;
  for (size_t i = 0; i + 1 < snaps.size() && picker.empty(); ++i) {
    if (!snaps[i].ends_with(".txt")) continue;
    for (const std::string& row : testsupport::SnapRows(snaps[i]))
      if (row.find("TEST1") != std::string::npos && row.find("C: (R) viewed_again") != std::string::npos)
        picker = snaps[i];
    // The picture is the first graphics snap after the picker.
    for (size_t j = i + 1; !picker.empty() && shown.empty() && j < snaps.size(); ++j)
      if (snaps[j].ends_with(".png")) shown = snaps[j];
  }
  ASSERT_FALSE(picker.empty()) << "the picker shows the saved comment beside TEST1.pcx";
  ASSERT_TRUE(shown.ends_with(".png")) << shown;
  const std::string saved = dir / "saved.ppm", viewed = dir / "viewed.ppm";
  ASSERT_EQ(export_test::Run("pcxtoppm '" + (dir / "TEST1.pcx") + "' > '" + saved + "' 2>/dev/null"), 0);
  ASSERT_EQ(export_test::Run("pngtopnm '" + shown + "' > '" + viewed + "' 2>/dev/null"), 0);
  export_test::Netpbm a, b;
  ASSERT_TRUE(export_test::ParseNetpbm(export_test::ReadFile(saved), a));
  ASSERT_TRUE(export_test::ParseNetpbm(export_test::ReadFile(viewed), b));
  EXPECT_EQ(a.width, 640);
  EXPECT_EQ(a.height, 480);
  EXPECT_TRUE(a.samples == b.samples) << "the viewed screen differs from the saved file";
}

}  // namespace
