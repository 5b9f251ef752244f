// The map run shows its graph: an unattended map of an image writes its
// graph to every --picture file, each read back by an outside reader, the
// PNG the screen as it was snapped; at the menu the finished map offers the
// graph's keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/export/export_test_support.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using export_test::ReadFile;

using export_test::AsPpm;

using export_test::XPath;

TEST(MapGraphEndToEnd, AnUnattendedMapDrawsItsGraphAndWritesItInEveryFormat) {
  for (const char* tool : {"pngcheck", "pngtopnm", "pcxtoppm", "xmllint", "gs"})
    if (!export_test::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 40960);   // 20 MiB
  const auto run = testsupport::RunRatebox(
      {"--display=headless", "--drive=C:" + (dir / "disk.img"), "--snap=" + (dir / "snaps"), "--map=full",
       "--zones=20", "--picture=m.png", "--picture=m.svg", "--picture=m.pcx", "--picture=m.eps", "/c", "+"},
      dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;

  std::string snap;
  for (const std::string& file : testsupport::SnapFiles(dir / "snaps"))
    if (file.ends_with(".png")) snap = file;
  ASSERT_FALSE(snap.empty()) << "the map's graph was shown";
  const std::string shown = AsPpm("pngtopnm", snap, dir / "snap.ppm");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(export_test::Run("pngcheck -q '" + (dir / "m.png") + "' >/dev/null"), 0);
  EXPECT_TRUE(AsPpm("pngtopnm", dir / "m.png", dir / "m.ppm") == shown) << "the PNG differs from the screen";
  EXPECT_TRUE(AsPpm("pcxtoppm", dir / "m.pcx", dir / "pcx.ppm") == shown) << "the PCX differs from the screen";
  EXPECT_EQ(export_test::Run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage '" + (dir / "m.eps") + "' 2>/dev/null"),
            0);
  const std::string svg = dir / "m.svg";
  ASSERT_EQ(export_test::Run("xmllint --noout '" + svg + "'"), 0);
  // A real disk under a loaded machine may hold up a zone long enough to
  // look slow, so the slow row is looked for by its start alone.
  for (const char* text : {"Ratebox v2.0 - Data Transfer Rate Map", "100%", "0.021", "C: full map",
                           "slow: ", "unreadable: none"}) {
    SCOPED_TRACE(text);
    EXPECT_NE(XPath(svg, "count(//*[local-name()='text'][starts-with(.,'" + std::string(text) + "')])"), "0");
  }
}

TEST(MapGraphEndToEnd, AtTheMenuTheFinishedMapOffersTheGraphsKeys) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 40960);
  const auto run = testsupport::RunRatebox({"--display=headless", "--drive=C:" + (dir / "disk.img"),
                                            "--snap=" + (dir / "snaps"), "--map=sample", "--zones=20",
                                            "--keys=G<F2><Esc>mine<Enter>Q"},
                                           dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(fs::exists(dir / "mine.pcx")) << "F2's picture under the name typed at its prompt";
  EXPECT_TRUE(testsupport::AnySnapShows(dir / "snaps", "Enter a name for the PCX graphic file just saved"));
}

}  // namespace
