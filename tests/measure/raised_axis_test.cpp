// A drive faster than its peak probe: the graph's axis rises under the
// measurement, which passes the raised ScaleMax on to every later call.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/text_utils.h"
#include "frontend/frontend.h"
#include "graph/graph_screen.h"
#include "graph/palette.h"
#include "tests/graph/frame_probe.h"
#include "tests/measure/measure_fixture.h"
#include "tests/support/headless_front_end.h"

namespace measuretest {
namespace {

using graphtest::At;
using graphtest::Ink;
using graphtest::ShowsText;

using RaisedAxisTest = MeasureTest;

TEST_F(RaisedAxisTest, TheScaleAPlotCallGivesBackGoesToEveryLaterCallOfEveryDrive) {
  auto drives = InstallTimedDrives({{'C', 40000}, {'D', 40000}});
  // Timed reads of 1 ms: 512 KB/s at SPB 1, 1,024 at SPB 2, above the axis of 800.
  for (TimedDrive* drive : drives) drive->cost_ms = [](uint64_t start, uint32_t) { return start == 0 ? 1.0 : 0.1; };
  settings::program.live_pass_points = true;
  recorder.raised_scale_max = 3000;
  AddDrive('C', 1, 1);
  AddDrive('D', 1, 1);
  ASSERT_TRUE(Measure(100.0, {40000, 40000}));

  size_t plots = 0;
  bool raised = false;   // the axis rose at the pass point of SPB 2
  for (const Event& e : recorder.events) {
    if (e.what != "pass" && e.what != "curve" && e.what != "mark") continue;
    SCOPED_TRACE(e.what + " " + std::to_string(e.spb_or_row));
    EXPECT_EQ(e.scale_max, raised ? 3000 : 800);
    if (e.what == "pass" && e.spb_or_row == 2) raised = true;
    ++plots;
  }
  EXPECT_TRUE(raised);
  EXPECT_EQ(plots, 2u * (2 * measure::MaxSec + 1));
}

// The probe reads slowly (peak about 2,530 KB/s, so the graph opens at
// 3,000); the measured reads are quick (up to about 49,260 KB/s at 127 SPB).
TEST_F(RaisedAxisTest, ADriveFasterThanItsProbeEndsWithItsWholeCurveOnTheRaisedAxis) {
  testsupport::StartHeadless();
  graph::ReadPalette(graph::StartupPalette);
  auto drives = InstallTimedDrives({{'C', 40000}});
  bool probed = false;
  drives[0]->cost_ms = [&probed](uint64_t, uint32_t count) {
    return probed ? 0.05 + 0.01 * count : 0.3 + 0.2 * count;
  };
  settings::program.live_pass_points = true;
  const settings::TestDrive& entry = AddDrive('C', 2);
  std::vector<measure::DriveCalibration> calibrations(1);
  ASSERT_TRUE(measure::CalibrateDrive(entry, 1, calibrations[0]));
  EXPECT_LT(calibrations[0].peak_kb_s * 1.15, 3000.0);
  probed = true;

  measure::MeasureOutputs outputs = RecordingOutputs();
  outputs.curve_sink = graph::GraphCurveSink();
  ASSERT_TRUE(measure::MeasureDrives(calibrations, outputs, results));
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
