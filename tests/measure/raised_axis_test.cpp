// A drive faster than its peak probe: the graph's axis rises under the
// measurement, and the whole curve ends on the raised axis.
#include <gtest/gtest.h>

#include <algorithm>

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
using graphtest::Ink;
using graphtest::ShowsText;

using RaisedAxisTest = MeasureTest;

// The probe reads slowly (peak about 2,530 KB/s, so the graph opens at
// 3,000); the measured reads are quick (up to about 49,260 KB/s at 127 SPB).
TEST_F(RaisedAxisTest, ADriveFasterThanItsProbeEndsWithItsWholeCurveOnTheRaisedAxis) {
  testsupport::StartHeadless();
  program.palettes = graph::ShownPalettes();
  auto drives = InstallTestDrives({{'C', 40000}});
  bool probed = false;
  drives[0]->cost_ms = [&probed](uint64_t, uint32_t count) {
    return probed ? 0.05 + 0.01 * count : 0.3 + 0.2 * count;
  };
  program.settings.live_pass_points = true;
  const settings::TestDrive& entry = AddDrive('C', 2);
  std::vector<measure::DriveCalibration> calibrations(1);
  ASSERT_TRUE(measure::CalibrateDrive(entry, 1, context, Screen(), calibrations[0]));
  EXPECT_LT(calibrations[0].peak_kb_s * 1.15, 3000.0);
  probed = true;

  graph::ScreenCurves curves(program.graph, program.palettes);
  graph::RunGraph run_graph(curves, program.settings.live_pass_points);
  ASSERT_TRUE(
      measure::MeasureDrives(app::PlanOfRun(program.settings, program.configuration), calibrations, {run_graph, recorder, Screen(), context}, results));
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0].completed);
  EXPECT_GT(results[0].curve.Rate(measure::MaxSec), 45000.0);

  // The axis of 50,000: ten steps of 5,000, 38 pixels apart.
  for (int k = 1; k <= 10; ++k) {
    const std::string label = console::NumberText(5000 * k);
    const int y = 25 + 38 * (10 - k), width = 8 * static_cast<int>(label.size());
    EXPECT_TRUE(ShowsText(90 - width, y - 4, label, 15, 30, y - 6, 89, y + 5)) << label;
  }
  // All of the drive's colour lies inside the plot area, and its curve
  // climbs to near the top without touching it.
  const graphtest::Box curve = Ink(0, 0, 639, 479, 10);
  EXPECT_GE(curve.left, 95);
  EXPECT_LE(curve.right, 630);
  EXPECT_GT(curve.top, 25);
  EXPECT_LT(curve.top, 40);
  EXPECT_LE(curve.bottom, 410);
  EXPECT_TRUE(Ink(95, 14, 638, 24).Empty());
  graph::LeaveGraphics();
}

}  // namespace
}  // namespace measuretest
