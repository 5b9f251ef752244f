// --picture: the finished graph of a run as files that ordinary tools open,
// each read back by an independent reader: PNG and PCX by netpbm, SVG by
// xmllint and rsvg-convert, EPS by ghostscript.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/export/export_test_support.h"
#include "tests/support/run_program.h"

namespace {

using export_test::ReadFile;
namespace fs = std::filesystem;

bool HaveReaders() {
  for (const char* tool : {"pngtopnm", "pcxtoppm", "xmllint", "rsvg-convert", "gs"})
    if (!export_test::HaveTool(tool)) return false;
  return true;
}

using export_test::AsPpm;

using export_test::XPath;

std::string LastPngSnap(const std::string& snaps) {
  std::string last;
  for (const std::string& snap : testsupport::SnapFiles(snaps))
    if (snap.ends_with(".png")) last = snap;
  return last;
}

TEST(PictureEndToEnd, AnUnattendedRunWritesTheFinishedGraphInEveryFormat) {
  if (!HaveReaders()) GTEST_SKIP() << "netpbm, libxml2-utils, librsvg2-bin or ghostscript is not installed";
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 20000);
  const auto run = testsupport::RunRatebox({"--display=headless", "--drive=C:" + (dir / "disk.img"),
                                            "--snap=" + (dir / "snaps"), "--picture=g.png", "--picture", "g.svg",
                                            "--picture=G.PCX", "--picture=g.eps", "/c5:first_disk", "+"},
                                           dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;

  // The PNG is the finished graph's frame, pixel for pixel: the snap taken
  // as the graph begins to fade.
  const std::string snap = LastPngSnap(dir / "snaps");
  ASSERT_FALSE(snap.empty());
  const std::string shown = AsPpm("pngtopnm", snap, dir / "snap.ppm");
  ASSERT_FALSE(shown.empty());
  EXPECT_TRUE(AsPpm("pngtopnm", dir / "g.png", dir / "g.ppm") == shown) << "the PNG differs from the screen";
  // The PCX holds the same pixels in the standard palette of the screen.
  EXPECT_TRUE(AsPpm("pcxtoppm", dir / "G.PCX", dir / "pcx.ppm") == shown) << "the PCX differs from the screen";
  EXPECT_EQ(export_test::Run("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage '" + (dir / "g.eps") + "' 2>/dev/null"),
            0);

  const std::string svg = dir / "g.svg";
  EXPECT_EQ(export_test::Run("xmllint --noout '" + svg + "'"), 0);
  const struct {
    std::string expression;
    std::string expected;
    const char* what;
  } cases[] = {
      {"count(//*[local-name()='text'][starts-with(.,'Ratebox v2.0 - Data Transfer Rate Test')])", "1", "the title"},
      {"count(//*[local-name()='text'][starts-with(.,'C: (R) first disk')])", "1", "the legend's drive and comment"},
      {"count(//*[local-name()='text'][.='Block Size in Sectors ( 2 Sectors = 1 KByte )'])", "1", "the caption"},
      {"count(//*[local-name()='text'][@font-family='monospace']) = count(//*[local-name()='text'])", "true",
       "every text in a monospace font"},
      // The curve: light green, a path of a segment for each block size (drawn
      // again over a legend row drawn after it).
      {"count(//*[local-name()='path'][@stroke='#55ff55'][string-length(@d) - string-length(translate(@d, 'L', '')) "
       ">= 126]) >= 1",
       "true", "the curve as one path"},
  };
  for (const auto& c : cases) EXPECT_EQ(XPath(svg, c.expression), c.expected) << c.what;
  EXPECT_EQ(XPath(svg, "count(//*[local-name()='image'])"), "0") << "no pixels pasted in";

  // It renders, at the screen's size and sharp at twice it.
  for (const char* size : {"640", "1280"}) {
    const std::string png = dir / (std::string("svg") + size + ".png");
    ASSERT_EQ(export_test::Run("rsvg-convert -w " + std::string(size) + " '" + svg + "' -o '" + png + "'"), 0);
    export_test::Netpbm image;
    ASSERT_TRUE(export_test::ParseNetpbm(AsPpm("pngtopnm", png, png + ".ppm"), image)) << size;
    EXPECT_EQ(image.width, std::stoi(size));
    EXPECT_EQ(image.height, std::stoi(size) * 3 / 4);
  }
}

// At the menu too the finished graph is written before its keys are
// offered, and F2's save and its name prompt are as they always were.
TEST(PictureEndToEnd, AnInteractiveRunWritesThePictureAndF2StillSaves) {
  if (!HaveReaders()) GTEST_SKIP() << "netpbm, libxml2-utils, librsvg2-bin or ghostscript is not installed";
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 20000);
  const auto run = testsupport::RunRatebox({"--display=headless", "--drive=C:" + (dir / "disk.img"),
                                            "--snap=" + (dir / "snaps"), "--picture=" + (dir / "g.svg"),
                                            "--keys=G<F2><Esc>mine<Enter>Q"},
                                           dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(export_test::Run("xmllint --noout '" + (dir / "g.svg") + "'"), 0);
  EXPECT_TRUE(fs::exists(dir / "mine.pcx")) << "F2's picture under the name typed at its prompt";
  EXPECT_TRUE(testsupport::AnySnapShows(dir / "snaps", "Enter a name for the PCX graphic file just saved"));
}

// A picture the disk cannot take at the end (the file-size limit of a
// quota) stops the program with its name and the reason, and the picture
// written before under that name stays whole.
TEST(PictureEndToEnd, APictureThatCannotBeWrittenKeepsTheEarlierOne) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 20000);
  const std::string earlier = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
  export_test::WriteFile(dir / "g.svg", earlier);
  const std::string command = "trap '' XFSZ; ulimit -f 4; exec '" RATEBOX_BINARY
                              "' --pause-clock=virtual --display=headless --drive=C:disk.img --picture=g.svg +";
  const auto run = testsupport::RunProgram("/bin/sh", {"-c", command}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("ratebox: cannot write the picture g.svg: File too large\n"), std::string::npos) << run.err;
  EXPECT_EQ(ReadFile(dir / "g.svg"), earlier);
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_TRUE(entry.path().filename() == "g.svg" || entry.path().filename() == "disk.img") << entry.path();
}

TEST(PictureEndToEnd, APictureThatCannotBeWrittenIsRefusedBeforeTheRun) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 20000);
  const struct {
    std::string picture;
    std::string reason;
  } cases[] = {
      {dir / "nowhere/g.png", "does not exist"},
      {dir / "g.gif", "must end in .png, .svg, .pcx or .eps"},
      {dir.path(), "must end in"},
      {dir / std::string(252, 'p') + ".png", "the name is longer than its folder's file system takes"},
      {dir / "disk.img/g.pcx", "is a file, not a folder"},
  };
  for (const auto& c : cases) {
    const auto run = testsupport::RunRatebox(
        {"--display=headless", "--drive=C:" + (dir / "disk.img"), "--picture=" + c.picture, "+"}, dir.path());
    EXPECT_EQ(run.exit_code, 1) << c.picture;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(dir / "ratebox.log")) << c.picture;
  }
}

}  // namespace
