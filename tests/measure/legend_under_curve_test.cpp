// A drive whose reads are slow at the block sizes under the legend: its
// curve runs through the legend row drawn after it, and shows there whole.
#include <gtest/gtest.h>

#include <cmath>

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

TEST_F(LegendUnderCurveTest, TheLowPointsUnderTheLegendRowShowOverIt) {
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

  // The legend row stands: its value and text in the curve's colour above
  // and below the curve's row ...
  EXPECT_FALSE(graphtest::Ink(134, 388, 180, 394, 10).Empty());
  EXPECT_FALSE(graphtest::Ink(189, 396, 500, 400, 10).Empty());
  // ... and every pixel of the flat low stretch shows on it, between the
  // letters as well as on them.
  for (int spb = kFirstSlowSpb + 1; spb < kLastSlowSpb; ++spb)
    for (int x = 95 + 4 * spb; x < 95 + 4 * (spb + 1); ++x) EXPECT_EQ(At(x, 395), 10) << "SPB " << spb << " x " << x;
  graph::LeaveGraphics();
}

}  // namespace
}  // namespace measuretest
