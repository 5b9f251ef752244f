// The intervals of the median on the live graph: from chosen pass times, a
// short vertical line at the block size's point, in the curve's colour,
// from the rate of the interval's high time up to that of its low time,
// cut at the plot's top, none under 6 passes, drawn again on a raised axis.
#include <gtest/gtest.h>

#include <vector>

#include "graph/graph_screen.h"
#include "graph/palette.h"
#include "graph/run_graph.h"
#include "graph/screen_curves.h"
#include "host/clock.h"
#include "measure/drive_result.h"
#include "pc/graphics.h"
#include "pc/machine_clock.h"
#include "pc/text_console.h"
#include "tests/graph/frame_probe.h"
#include "tests/support/headless_front_end.h"
#include "tests/support/run_program.h"

namespace {

namespace gfx = pc::gfx;
using graphtest::Box;
using graphtest::Ink;

const host::clock::DateTime kFriday{2024, 1, 5, 5, 9, 7, 3, 0};

constexpr int kSpb = 100;              // 51,200 bytes a read
constexpr int kColumn = 95 + 4 * kSpb;  // its point's column on the screen
constexpr int kCurveKbS = 1000;        // the curve, flat; on the axis of 1,500 at y = 153

// Passes at SPB 100 whose rates are these (in KB/s).
std::vector<double> PassesAt(const std::vector<double>& rates_kb_s) {
  std::vector<double> times_ms;
  for (const double rate : rates_kb_s) times_ms.push_back(kSpb * 512.0 / rate);
  return times_ms;
}

class IntervalLines : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartHeadless();
    pc::con::SetTextMode();
    palettes_ = graph::ShownPalettes();
    pc::clock::SetFixedNow(&kFriday);
  }
  void TearDown() override {
    if (gfx::Active()) graph::LeaveGraphics();
    pc::clock::SetFixedNow(nullptr);
  }

  // Drive C: on a graph opened for 1,234 KB/s (the axis of 1,500), its
  // curve flat, its passes at SPB 100 the ones given.
  void MeasureDrive(graph::RunGraph& run_graph, int row, char letter, const std::vector<double>& passes_ms) {
    run_graph.DriveBegun(row, letter);
    for (int spb = 1; spb <= 127; ++spb) run_graph.BlockDone(spb, kCurveKbS);
    measure::DriveResult result;
    result.drive.letter = letter;
    result.completed = true;
    result.averages.linear_kb_s = kCurveKbS;
    result.pass_times_ms[kSpb - 1] = passes_ms;
    run_graph.DriveDone(result);
  }

  // The light green drawn in SPB 100's column of the plot.
  static Box GreenInColumn() { return Ink(kColumn, 20, kColumn, 415, 10); }

  graph::GraphState state_;
  graph::Palettes palettes_;
};

TEST_F(IntervalLines, EachLineRunsBetweenTheRatesOfItsIntervalAndNoneUnderSixPasses) {
  const struct {
    const char* what;
    std::vector<double> rates_kb_s;
    bool intervals;
    int top_y, bottom_y;
  } cases[] = {
      // 9 passes: the 2nd and the 8th; 1,200 KB/s at y = 102, 800 at y = 205.
      {"9 passes", {1400, 1200, 1100, 1050, 1000, 950, 900, 800, 700}, true, 102, 205},
      // 6 passes: the fastest (1,300 at y = 76) and the slowest (600 at y = 256).
      {"6 passes", {1300, 1100, 1000, 1000, 900, 600}, true, 76, 256},
      // The fastest above the axis: cut at the plot's top edge.
      {"above the axis", {3000, 2000, 1100, 1050, 1000, 950, 900, 800, 700}, true, 25, 205},
      // Under 6 passes, and without the option: only the curve's point.
      {"5 passes", {1300, 1100, 1000, 900, 600}, true, 153, 153},
      {"not asked", {1400, 1200, 1100, 1050, 1000, 950, 900, 800, 700}, false, 153, 153},
  };
  for (const auto& c : cases) {
    graph::ScreenCurves curves(state_, palettes_);
    graph::RunGraph run_graph(curves, false, c.intervals);
    ASSERT_TRUE(run_graph.RunBegun(1234, kFriday));
    ASSERT_EQ(state_.axis.scale_max, 1500);
    MeasureDrive(run_graph, 1, 'C', PassesAt(c.rates_kb_s));
    EXPECT_EQ(GreenInColumn(), (Box{kColumn, c.top_y, kColumn, c.bottom_y})) << c.what;
    EXPECT_EQ(state_.axis.scale_max, 1500) << c.what << ": an interval never raises the axis";
    graph::LeaveGraphics();
  }
}

TEST_F(IntervalLines, ARaisedAxisDrawsTheLinesAgainAtTheirNewHeight) {
  graph::ScreenCurves curves(state_, palettes_);
  graph::RunGraph run_graph(curves, false, true);
  ASSERT_TRUE(run_graph.RunBegun(1234, kFriday));
  MeasureDrive(run_graph, 1, 'C', PassesAt({1400, 1200, 1100, 1050, 1000, 950, 900, 800, 700}));
  // Drive D's first point at 2,600 KB/s raises the axis to 3,000.
  run_graph.DriveBegun(2, 'D');
  run_graph.BlockDone(1, 2600);
  ASSERT_EQ(state_.axis.scale_max, 3000);
  // 1,200 KB/s now at y = 256, 800 at y = 307 (the curve's 1,000 at 282 between).
  EXPECT_EQ(GreenInColumn(), (Box{kColumn, 256, kColumn, 307}));
}

}  // namespace
