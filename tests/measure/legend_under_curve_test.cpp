// A drive whose reads are slow at the block sizes under the legend: its
// curve runs through the legend row drawn after it, whose letters read over
// it while the curve shows around them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/text_utils.h"
#include "frontend/frontend.h"
#include "graph/graph_screen.h"
#include "graph/palette.h"
#include "graph/run_graph.h"
#include "graph/screen_curves.h"
#include "tests/graph/frame_probe.h"
#include "tests/measure/measure_fixture.h"
#include "tests/support/headless_front_end.h"

namespace measuretest {
namespace {

using graphtest::At;

using LegendUnderCurveTest = MeasureTest;

// On the axis of 1,500 a rate of 58.44 KB/s is 15 pixels up: y = 395, the
// middle of legend row 1, whose value box spans x 134-... and text box
// x 189-... . Elsewhere the drive moves 1,200 KB/s.
constexpr double kFastKbS = 1200.0;
constexpr double kUnderTheLegendKbS = 58.44;
constexpr int kFirstSlowSpb = 10, kLastSlowSpb = 70;

TEST_F(LegendUnderCurveTest, TheLegendRowReadsOverTheLowPointsThatShowAroundIt) {
  testsupport::StartHeadless();
  program.palettes = graph::ShownPalettes();
  auto drives = InstallTestDrives({{'C', 40000}});
  drives[0]->cost_ms = [](uint64_t, uint32_t count) {
    const bool slow = count >= kFirstSlowSpb && count <= kLastSlowSpb;
    return count * 512.0 / (slow ? kUnderTheLegendKbS : kFastKbS);
  };
  program.settings.live_pass_points = true;
  AddDrive('C', 2, 0, "a comment that reaches far along the row");
  std::vector<measure::DriveCalibration> calibrations{{0, 40000, kFastKbS}};
  graph::ScreenCurves curves(program.graph, program.palettes);
  graph::RunGraph run_graph(curves, program.settings.live_pass_points);
  ASSERT_TRUE(
      measure::MeasureDrives(app::PlanOfRun(program.settings, program.configuration), calibrations, {run_graph, recorder, Screen(), context}, results));
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0].completed);
  ASSERT_NEAR(results[0].curve.Rate(30), kUnderTheLegendKbS, 0.01);

  // The legend row reads as the font has it, over the curve ...
  const std::string value = console::NumberText(std::llround(results[0].averages.linear_kb_s));
  const graphtest::Letters value_letters{135, 391, value}, text_letters{190, 391, "C: (R) a comment that reaches far along the row"};
  EXPECT_TRUE(graphtest::ShowsLabel(value_letters.x, value_letters.y, value, 10));
  EXPECT_TRUE(graphtest::ShowsLabel(text_letters.x, text_letters.y, text_letters.text, 10));
  // ... and every pixel of the flat low stretch more than a pixel from its
  // letters shows, between the letters and beside them.
  int shown_beside_letters = 0;
  for (int spb = kFirstSlowSpb + 1; spb < kLastSlowSpb; ++spb)
    for (int x = 95 + 4 * spb; x < 95 + 4 * (spb + 1); ++x) {
      if (value_letters.Near(x, 395) || text_letters.Near(x, 395)) continue;
      EXPECT_EQ(At(x, 395), 10) << "SPB " << spb << " x " << x;
      if (x >= 135) ++shown_beside_letters;
    }
  EXPECT_GT(shown_beside_letters, 20) << "the curve shows inside the legend's boxes too";
  graph::LeaveGraphics();
}

}  // namespace
}  // namespace measuretest
