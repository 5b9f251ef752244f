// --intervals on a whole run: the finished graph's SVG, read back by
// xmllint, holds the lines of the intervals in the curve's colour (thin
// vertical segments, one path of a move for each); without the option it
// holds none. The PNG of the same run renders at the screen's size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/export/export_test_support.h"
#include "tests/support/run_program.h"

namespace {

// "true" when a light green path of the SVG makes 100 moves or more.
std::string HasManyGreenMoves(const std::string& svg) {
  const auto run = testsupport::RunProgram(
      "/usr/bin/xmllint",
      {"--xpath",
       "count(//*[local-name()='path'][@stroke='#55ff55'][string-length(@d) - string-length(translate(@d, 'M', '')) "
       ">= 100]) >= 1",
       svg});
  std::string answer = run.exit_code == 0 ? run.out : "";
  while (!answer.empty() && answer.back() == '\n') answer.pop_back();
  return answer;
}

TEST(IntervalLinesEndToEnd, TheSvgHoldsTheLinesOnlyWhenAsked) {
  if (!export_test::HaveTool("xmllint") || !export_test::HaveTool("identify"))
    GTEST_SKIP() << "libxml2-utils or imagemagick is not installed";
  for (const bool asked : {true, false}) {
    testsupport::TempDir dir;
    testsupport::MakeImage(dir / "disk.img", 50000);   // room for 6 whole passes
    std::vector<std::string> arguments = {"--display=headless", "--drive=C:" + (dir / "disk.img"),
                                          "--picture=x.svg", "--picture=x.png", "/c6:first_disk", "+"};
    if (asked) arguments.insert(arguments.begin(), "--intervals");
    const auto run = testsupport::RunRatebox(arguments, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // A path of 100 moves and more is the lines (the curve is one move and
    // its segments).
    EXPECT_EQ(HasManyGreenMoves(dir / "x.svg"), asked ? "true" : "false") << (asked ? "with" : "without") << " --intervals";
    const auto read = testsupport::RunProgram("/usr/bin/identify", {"-format", "%m %w %h", dir / "x.png"});
    EXPECT_EQ(read.out, "PNG 640 480");
  }
}

}  // namespace
