// Passes made as sweeps (--order=sweep): each pass reads every block size
// once, so that a stall of the drive falls on one pass of many block sizes
// and the median of the passes takes it out, where in block order it falls
// on every pass of a few block sizes and stands as a spike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/run_configuration.h"
#include "app/platform_options.h"
#include "measure/drive_result.h"
#include "measure/figure_marks.h"
#include "tests/measure/measure_fixture.h"

namespace measuretest {
namespace {

using measure::PassOrder;

class SweepOrder : public MeasureTest {
 protected:
  void UseOrder(PassOrder order) { program.configuration.platform.order = order; }
};

// The model drive: every read 0.2 ms + 2 us a sector; from request
// stall_from on, stall_reads requests take 5 ms more each.
double ModelMs(uint32_t count) { return 0.2 + 0.002 * count; }

// The largest ratio of two neighbouring block sizes' times, either way up.
double LargestAdjacentRatio(const measure::RateCurve& curve) {
  double largest = 1;
  for (size_t k = 0; k + 1 < curve.time_ms.size(); ++k) {
    const double a = curve.time_ms[k], b = curve.time_ms[k + 1];
    largest = std::max(largest, std::max(a / b, b / a));
  }
  return largest;
}

TEST_F(SweepOrder, AStallSpikesTheCurveInBlockOrderAndNotWhenThePassesAreSweeps) {
  struct Case {
    PassOrder order;
    bool spike;
  };
  for (const Case c : {Case{PassOrder::Block, true}, Case{PassOrder::Sweep, false}}) {
    SCOPED_TRACE(c.order == PassOrder::Sweep ? "sweep" : "block");
    Reset();
    UseOrder(c.order);
    program.settings.statistic = settings::PassStatistic::Median;
    auto drives = InstallTestDrives({{'C', 200000}});
    TestDrive* drive = drives[0];
    // About 0.8 s of stall in the middle: 160 requests of 5 ms more.
    constexpr size_t kStallFrom = 1000, kStallRequests = 160;
    drive->cost_ms = [drive](uint64_t, uint32_t count) {
      const size_t index = drive->requests.size() - 1;
      const bool stalled = index >= kStallFrom && index < kStallFrom + kStallRequests;
      return ModelMs(count) + (stalled ? 5.0 : 0.0);
    };
    AddDrive('C', 9);
    ASSERT_TRUE(Measure(100.0, {200000}));
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0].completed);
    const double ratio = LargestAdjacentRatio(results[0].curve);
    if (c.spike) {
      EXPECT_GT(ratio, 3.0);
    } else {
      EXPECT_LE(ratio, 1.3);
      for (int spb = 1; spb <= measure::MaxSec; ++spb)
        EXPECT_NEAR(results[0].curve.time_ms[static_cast<size_t>(spb - 1)], ModelMs(static_cast<uint32_t>(spb)),
                    0.15 * ModelMs(static_cast<uint32_t>(spb)))
            << spb;
    }
  }
}

TEST_F(SweepOrder, EachSweepReadsEveryBlockSizeOnceAndTheCurveIsDrawnAgainAfterIt) {
  UseOrder(PassOrder::Sweep);
  program.settings.live_pass_points = true;
  auto drives = InstallTestDrives({{'C', 40000}});
  drives[0]->cost_ms = [](uint64_t, uint32_t count) { return ModelMs(count); };
  AddDrive('C', 3, 7);
  ASSERT_TRUE(Measure(100.0, {40000}));
  ASSERT_EQ(results.size(), 1u);
  const measure::DriveResult& result = results[0];
  ASSERT_TRUE(result.completed);
  EXPECT_EQ(result.order, PassOrder::Sweep);
  EXPECT_EQ(measure::DriveLineWords(result), "passes made as sweeps");

  // Each pass: the calibration sector, then the block, for 1 to 127 sectors.
  const std::vector<ReadRequest>& requests = drives[0]->requests;
  ASSERT_EQ(requests.size(), 3u * 127u * 2u);
  for (size_t k = 0; k < requests.size(); k += 2) {
    const auto spb = static_cast<uint32_t>((k / 2) % 127 + 1);
    ASSERT_EQ(requests[k], (ReadRequest{7, 1})) << k;
    ASSERT_EQ(requests[k + 1], (ReadRequest{0, spb})) << k;
  }
  for (const std::vector<double>& times : result.pass_times_ms) EXPECT_EQ(times.size(), 3u);

  // A pass point for every read, the curve drawn whole after each sweep (no
  // point by point), the last one the curve of the record.
  EXPECT_EQ(recorder.Only("pass").size(), 3u * 127u);
  EXPECT_TRUE(recorder.Only("curve").empty());
  ASSERT_EQ(recorder.redrawn_curves.size(), 3u);
  for (int spb = 1; spb <= measure::MaxSec; ++spb)
    EXPECT_DOUBLE_EQ(recorder.redrawn_curves.back()[static_cast<size_t>(spb - 1)], result.curve.Rate(spb));
  std::vector<std::string> order;
  for (const Event& e : recorder.events)
    if (e.what != "pass" && e.what != "pause" && (order.empty() || order.back() != e.what)) order.push_back(e.what);
  EXPECT_EQ(order, (std::vector<std::string>{"open", "begin", "redraw", "label", "begin", "mark", "legend", "finished"}));

  // The steps say sweep k of 3 with the block size read.
  const std::vector<measure::WorkStep>& steps = Screen().steps_seen;
  ASSERT_EQ(steps.size(), 3u * 127u);
  EXPECT_TRUE(steps[200].in_sweeps);
  EXPECT_EQ(steps[200].pass, 2);
  EXPECT_EQ(steps[200].spb, 200 - 127 + 1);
}

TEST_F(SweepOrder, ASmallDriveMakesFewerSweepsAndAFailingDriveIsGivenUpReadByRead) {
  UseOrder(PassOrder::Sweep);
  auto drives = InstallTestDrives({{'C', 20000}, {'D', 40000}});
  // D: from the synch read of block size 40 in the second sweep on, every
  // read fails.
  const size_t first_failing = 127 * 2 + 39 * 2;
  for (size_t k = first_failing; k < first_failing + 3000; ++k) drives[1]->failing_requests.insert(k);
  AddDrive('C', 5);
  AddDrive('D', 3, 0, "bad");
  ASSERT_TRUE(Measure(100.0, {20000, 40000}));
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].drive.passes, 2) << "20,000 sectors hold two sweeps";
  EXPECT_TRUE(results[0].completed);
  EXPECT_EQ(recorder.redrawn_curves.size(), 2u + 1u) << "C:'s two, D:'s first";
  EXPECT_FALSE(results[1].completed);
  EXPECT_EQ(results[1].given_up.spb, 40);
  EXPECT_EQ(recorder.Only("legend").back().text, "(R) no result: reads failed at 40 SPB");
}

}  // namespace
}  // namespace measuretest
