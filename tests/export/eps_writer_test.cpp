// The EPS text of the screen, and Ghostscript's rendering of it.
#include "export/eps_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "host/files.h"
#include "pc/virtual_pc.h"
#include "tests/export/export_test_support.h"
#include "tests/support/headless_front_end.h"

namespace exporter {
namespace {

// Checks the EPS form of a 640 x 480 screen as strings, as a page drawn by Ghostscript and as a
// saved file. The string tests send frames, one colour number per byte, through DataLines, which
// cuts the hex data into lines. The rendering test joins head, data and tail itself and samples
// the page. The save test takes its screen from the shared pc::machine, so that frame has to be
// filled before SaveEps is called.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
using Frame = std::vector<uint8_t>;

// The CR LF check uses EXPECT because ASSERT cannot stand in a function that returns a value. The
// break is then needed: npos + 2 wraps to 1, and the loop would start over without end.
std::vector<std::string> DataLines(const Frame& frame) {
  const std::string data = EpsImageData(frame.data(), kWidth, kHeight);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < data.size()) {
    const size_t end = data.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    lines.push_back(data.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(EpsImage, AllBlackScreenIsAllF) {
  const std::vector<std::string> lines = DataLines(Frame(kWidth * kHeight, 0));
  // A hex digit packs four pixels, so 307200 pixels make 76800 digits, or 1200 lines of 64. A set
  // bit is blank paper, so colour 0 gives F.
  ASSERT_EQ(lines.size(), 1200u);
  for (const std::string& line : lines) ASSERT_EQ(line, std::string(64, 'F'));
}

TEST(EpsImage, FullyDrawnScreenIsAllZero) {
  const std::vector<std::string> lines = DataLines(Frame(kWidth * kHeight, 1));
  ASSERT_EQ(lines.size(), 1200u);
  for (const std::string& line : lines) ASSERT_EQ(line, std::string(64, '0'));
}

TEST(EpsImage, LonePixelsAtTheRowEnds) {
  Frame frame(kWidth * kHeight, 0);
  frame[0] = 9;  // x = 0 of row 0
  std::vector<std::string> lines = DataLines(frame);
  // A row is 160 digits, two and a half lines, so row 0 ends in the middle of lines[2]. The
  // leftmost pixel is the high bit of its digit: drawn alone, it turns 1111 into 0111, which is 7.
  const std::string first_row = lines[0] + lines[1] + lines[2].substr(0, 32);
  EXPECT_EQ(first_row, "7F" + std::string(158, 'F'));

  frame[0] = 0;
  frame[639] = 15;  // x = 639 of row 0: digits 159 and 160
  lines = DataLines(frame);
  // Pixel 639 is the low bit of the row's last digit, 1110 or E. That digit has index 159, which
  // is index 159 - 128 = 31 in lines[2].
  EXPECT_EQ(lines[2].substr(30, 2), "FE");
  EXPECT_EQ(lines[2], std::string(30, 'F') + "FE" + std::string(32, 'F'));
}

TEST(EpsImage, EveryColourButZeroPrintsBlack) {
  for (int colour = 0; colour < 16; ++colour) {
    Frame frame(kWidth * kHeight, 0);
    // Pixels 0 to 3 share the first digit, so one colour in all four makes it either F or 0.
    for (int x = 0; x < 4; ++x) frame[x] = static_cast<uint8_t>(colour);
    EXPECT_EQ(DataLines(frame)[0][0], colour == 0 ? 'F' : '0') << "colour " << colour;
  }
}

TEST(EpsText, FixedLinesDatesAndTimes) {
  host::clock::DateTime start;
  start.year = 1993;
  start.month = 3;
  start.day = 15;
  start.hour = 14;
  start.minute = 5;
  start.second = 9;
  start.hundredths = 27;
  host::clock::DateTime finish = start;
  finish.day = 16;
  finish.hour = 0;
  finish.minute = 0;
  finish.second = 0;
  finish.hundredths = 3;
  const std::string head = EpsHead(start, kWidth, kHeight);
  std::vector<std::string> lines;
  std::istringstream in(head);
  // getline cuts at the LF and leaves the CR, which is checked and taken off before the
  // comparisons.
  for (std::string line; std::getline(in, line);) {
    ASSERT_FALSE(line.empty());
    ASSERT_EQ(line.back(), '\r');
    line.pop_back();
    lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 42u);
  EXPECT_EQ(lines[0], "%!PS-Adobe-2.0 EPSF-1.2");
  EXPECT_EQ(lines[1], "%%Title: Ratebox v2.0, VGA to Encapsulated PostScript");
  EXPECT_EQ(lines[3], "%%CreationDate: 03/15/1993");
  EXPECT_EQ(lines[4], "%%CreationStart: 14:05:09.27");
  EXPECT_EQ(lines[6], "%%BoundingBox: 0 0 504 756 ");
  // 552 to 414 is 4 to 3, as 640 to 480 is, so pixels stay square on paper.
  EXPECT_EQ(lines[14], "552 414 scale");
  EXPECT_EQ(lines[31], "/pic 64 string def ");
  EXPECT_EQ(lines[38], "/pixno 640 def ");
  EXPECT_EQ(lines[39], "/piyno 480 def ");
  EXPECT_EQ(lines[41], "blackwhiteimage");

  EXPECT_EQ(EpsTail(finish),
            "restore showpage end\r\n%%Trailer \r\n%%EndDocument\r\ntemp-save restore\r\nend\r\n"
            "showpage\r\n%%Trailer \r\n%%CreationTerm: 03/16/1993 00:00:00.03\r\n%End-of-file\r\n");
  EXPECT_TRUE(EpsScreenFits(640, 480));
  EXPECT_FALSE(EpsScreenFits(640, 350));
  EXPECT_FALSE(EpsScreenFits(800, 600));
}

// Ghostscript renders the page at 72 dots per inch, 504 x 756 points. The
// screen is turned a quarter turn: its top edge runs up the left of the
// image area (x = 66), its left edge along the bottom (y = 100 points from
// the foot of the page).
TEST(EpsRendering, GhostscriptShowsTheGraphInLandscape) {
  if (!export_test::HaveTool("gs")) GTEST_SKIP() << "Ghostscript is not installed";
  export_test::TempDir dir;
  Frame frame(kWidth * kHeight, 0);
  auto fill = [&frame](int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) frame[y * kWidth + x] = colour;
  };
  // The bottom-right corner stays white, so a picture mirrored either way or turned half round
  // shows white where a block is expected.
  fill(0, 0, 63, 47, 1);        // top-left block, dark blue
  fill(576, 0, 639, 47, 15);    // top-right block, white
  fill(0, 432, 63, 479, 12);    // bottom-left block
  host::clock::DateTime when;
  export_test::WriteFile(dir / "graph.eps", EpsHead(when, kWidth, kHeight) +
                                                EpsImageData(frame.data(), kWidth, kHeight) +
                                                EpsTail(when));
  // At 72 dots per inch one pixel is one point, so page points can index the raster directly.
  ASSERT_EQ(export_test::Run("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r72 -g504x756 "
                             "-sOutputFile=" + (dir / "page.pgm") + " " + (dir / "graph.eps") +
                             " >/dev/null 2>&1"),
            0);
  export_test::Netpbm page;
  ASSERT_TRUE(export_test::ParseNetpbm(export_test::ReadFile(dir / "page.pgm"), page));
  ASSERT_EQ(page.width, 504);
  ASSERT_EQ(page.height, 756);
  // Gray value at page point (x, y), y counted up from the foot.
  auto gray = [&page](int x, int y) {
    // The raster starts at the top of the page, so y is flipped. Without the cast, white (255)
    // would read as -1 where char is signed.
    return static_cast<uint8_t>(page.samples[(page.height - 1 - y) * page.width + x]);
  };
  // Screen point (sx, sy) lands at page (480 - 414 (480 - sy) / 480, 100 + 552 sx / 640).
  auto at_screen = [&gray](double sx, double sy) {
    // For example, (30, 20) gives x = 480 - 396.75, cut to 83, and y = 100 + 25.875, cut to 125.
    const int px = static_cast<int>(480 - 414.0 * (480 - sy) / 480);
    const int py = static_cast<int>(100 + 552.0 * sx / 640);
    return gray(px, py);
  };
  EXPECT_LT(at_screen(30, 20), 64) << "top-left block drawn black";
  EXPECT_LT(at_screen(610, 20), 64) << "top-right block drawn black";
  EXPECT_LT(at_screen(30, 460), 64) << "bottom-left block drawn black";
  EXPECT_GT(at_screen(610, 460), 192) << "background white";
  EXPECT_GT(at_screen(320, 240), 192) << "background white";
  EXPECT_GT(at_screen(200, 20), 192) << "background white";
  // Outside the image the page stays white.
  EXPECT_GT(gray(30, 30), 192);
  EXPECT_GT(gray(490, 700), 192);
}

}  // namespace
}  // namespace exporter

namespace exporter {
namespace {

TEST(EpsFile, SavedFileIsHeadDataAndTail) {
  testsupport::StartHeadless();
  export_test::TempDir dir;
  pc::machine.frame.fill(0);
  pc::machine.frame[0] = 5;
  ExportFailure failure;
  ASSERT_TRUE(SaveEps(dir / "ratebox.eps", failure));
  EXPECT_FALSE(Failed(failure));
  const std::string text = export_test::ReadFile(dir / "ratebox.eps");
  EXPECT_EQ(text.rfind("%!PS-Adobe-2.0 EPSF-1.2\r\n", 0), 0u);
  EXPECT_NE(text.find("blackwhiteimage\r\n7F" + std::string(62, 'F') + "\r\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("%End-of-file\r\n"));
  // Head, data and tail make 1251 line feeds, so an extra blank line between the parts would fail
  // here.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 42 + 1200 + 9);
}

TEST(EpsFile, AFileThatCannotBeCreatedAnswersItsDosCode) {
  ExportFailure failure;
  // The return value is true here just as for a good save, so the outcome has to be read from
  // failure.
  EXPECT_TRUE(SaveEps("/nonexistent-folder/ratebox.eps", failure));
  EXPECT_EQ(failure.kind, ExportFailureKind::File);
  EXPECT_EQ(failure.code, host::files::kPathNotFound);
}

}  // namespace
}  // namespace exporter
