// --intervals while the sweeps go on: after each sweep the curve of the
// medians so far is drawn with each block size's interval (from its 6th
// pass on), and the next sweep's lines take the place of the last ones, so
// that a line that narrows leaves nothing of its longer self on the screen.
// The read times are the test's: every block size moves 1,000 KB/s but
// SPB 100, whose passes sweep by sweep are the rates of kRatesAt100.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "graph/graph_screen.h"
#include "graph/graph_state.h"
#include "graph/palette.h"
#include "graph/run_graph.h"
#include "graph/screen_curves.h"
#include "pc/virtual_pc.h"
#include "tests/graph/frame_probe.h"
#include "tests/measure/measure_fixture.h"
#include "tests/support/headless_front_end.h"

namespace measuretest {
namespace {

using graphtest::Box;

constexpr int kSpb = 100;
constexpr int kColumn = 95 + 4 * kSpb;   // SPB 100's column on the screen
constexpr double kFlatKbS = 1000.0;
// A fast and a slow pass first, then passes close to the flat rate: the
// lowest and highest stand as the interval up to 8 passes, the 2nd from
// either end from 9 on (the 10th sweep lets the 9th's screen be seen).
constexpr double kRatesAt100[] = {1400, 700, 1050, 950, 1000, 1020, 980, 1000, 1000, 1000};
constexpr int kSweeps = 10;
constexpr int64_t kDriveSectors = 100000;   // room for 10 whole passes
constexpr int kRequestsPerSweep = 2 * 127;   // each pass a synch read and its timed read

using LiveIntervalsTest = MeasureTest;

TEST_F(LiveIntervalsTest, EachSweepDrawsTheIntervalsSoFarAndANarrowedLineLeavesNoStalePixels) {
  testsupport::StartHeadless();
  program.palettes = graph::ShownPalettes();
  program.configuration.platform.order = measure::PassOrder::Sweep;
  program.settings.statistic = settings::PassStatistic::Median;
  auto drives = InstallTestDrives({{'C', kDriveSectors}});
  TestDrive& drive = *drives[0];
  // The screen as each sweep left it: taken at the first read of the next.
  std::map<int, decltype(pc::machine.frame)> after_sweep;
  drive.cost_ms = [&](uint64_t, uint32_t count) {
    const size_t request = drive.requests.size() - 1;
    const int sweep = static_cast<int>(request / kRequestsPerSweep) + 1;
    if (request % kRequestsPerSweep == 0 && sweep > 1) after_sweep[sweep - 1] = pc::machine.frame;
    const bool timed = request % 2 == 1;
    const double rate_kb_s = timed && count == kSpb ? kRatesAt100[sweep - 1] : kFlatKbS;
    return count * 512.0 / rate_kb_s;
  };
  AddDrive('C', kSweeps);
  graph::ScreenCurves curves(program.graph, program.palettes);
  graph::RunGraph run_graph(curves, false, true);
  // 1,100 KB/s with the headroom of Repeat mode: the axis of 1,500.
  const std::vector<measure::DriveCalibration> calibrations{{0, kDriveSectors, 1100.0}};
  ASSERT_TRUE(measure::MeasureDrives(app::PlanOfRun(program.settings, program.configuration), calibrations,
                                     {run_graph, recorder, Screen(), context}, results));
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0].completed);
  ASSERT_EQ(program.graph.axis.scale_max, 1500);
  const auto final_frame = pc::machine.frame;

  // The light green in SPB 100's column of the plot after sweep s.
  const auto column_after = [&](int sweep) {
    pc::machine.frame = after_sweep.at(sweep);
    return graphtest::Ink(kColumn, 20, kColumn, 415, 10);
  };
  // 5 passes: no interval, only the curve's point.
  const Box five = column_after(5);
  EXPECT_EQ(five.top, five.bottom) << "no line under 6 passes";
  // 6 to 8 passes: from 1,400 KB/s (y = 51) down to 700 (y = 230).
  EXPECT_EQ(column_after(6), (Box{kColumn, 51, kColumn, 230}));
  EXPECT_EQ(column_after(8), (Box{kColumn, 51, kColumn, 230}));
  // 9 passes: the 2nd and the 8th, 1,050 (y = 141) to 950 (y = 166), and
  // nothing left of the longer line above or below them.
  EXPECT_EQ(column_after(9), (Box{kColumn, 141, kColumn, 166}));
  // Every other block size's passes agree: its line is its point alone.
  pc::machine.frame = after_sweep.at(6);
  EXPECT_EQ(graphtest::Ink(95 + 4 * 50, 20, 95 + 4 * 50, 415, 10), (Box{295, 153, 295, 153}));

  // The drive done draws the lines once: the record holds one for each
  // block size, the narrowed one among them (10 passes: the 2nd from either
  // end still), as the finished screen shows.
  int lines = 0;
  for (const graph::DrawnStep& step : program.graph.drawn) lines += step.kind == graph::Drawn::IntervalLine;
  EXPECT_EQ(lines, 127);
  pc::machine.frame = final_frame;
  EXPECT_EQ(graphtest::Ink(kColumn, 20, kColumn, 415, 10), (Box{kColumn, 141, kColumn, 166}));
  graph::LeaveGraphics();
}

}  // namespace
}  // namespace measuretest
