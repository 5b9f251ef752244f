#include "measure/running_median.h"

#include <gtest/gtest.h>

#include <vector>

#include "measure/rate_curve.h"

namespace {

TEST(RunningMedian, ALoneSpikeIsTakenOutAndAGradualFallPassesThrough) {
  const std::vector<double> spike = {10, 10, 10, 50, 10, 10, 10};
  EXPECT_EQ(measure::RunningMedian(spike, 5), std::vector<double>(7, 10));
  const std::vector<double> fall = {20, 19, 18, 17, 16, 15, 14, 13};
  // The ends see fewer neighbours: 3 at the first point, 4 at the second.
  EXPECT_EQ(measure::RunningMedian(fall, 5), (std::vector<double>{19, 18.5, 18, 17, 16, 15, 14.5, 14}));
}

TEST(RunningMedian, ItNeverReachesAcrossTheEdgeOfAGroup) {
  // Two groups, a step between them: each point's median is of its own
  // group alone, so the step stays sharp.
  const std::vector<double> values = {1, 1, 1, 9, 9, 9};
  const std::vector<int64_t> groups = {1, 1, 1, 2, 2, 2};
  EXPECT_EQ(measure::RunningMedian(values, 5, groups), values);
  EXPECT_EQ(measure::RunningMedian(values, 5), (std::vector<double>{1, 1, 1, 9, 9, 9}));
  const std::vector<double> ramp = {1, 2, 3, 9, 9, 9};
  EXPECT_EQ(measure::RunningMedian(ramp, 5, groups), (std::vector<double>{2, 2, 2, 9, 9, 9}));
}

TEST(RunningMedian, TheCurvesGroupsAreTheDrivesSectorsARead) {
  const auto small = measure::CurveSmootherGroups(512);
  EXPECT_EQ(small, std::vector<int64_t>(measure::MaxSec, 0));
  const auto large = measure::CurveSmootherGroups(4096);
  ASSERT_EQ(large.size(), static_cast<size_t>(measure::MaxSec));
  EXPECT_EQ(large[0], 1);    // SPB 1
  EXPECT_EQ(large[7], 1);    // SPB 8: one 4096-byte sector still
  EXPECT_EQ(large[8], 2);    // SPB 9
  EXPECT_EQ(large[126], 16); // SPB 127
}

TEST(RunningMedian, TheSmoothedCurveOfALargeSectorDriveKeepsItsSteps) {
  // Times of a 4096-byte-sector drive: each step of 8 block sizes reads the
  // same, one block size of the second step slow.
  std::vector<double> times(measure::MaxSec);
  for (int spb = 1; spb <= measure::MaxSec; ++spb) times[static_cast<size_t>(spb - 1)] = (spb + 7) / 8;
  times[10] = 40;
  const auto smoothed = measure::SmoothedCurve(times, 4096);
  for (int spb = 1; spb <= measure::MaxSec; ++spb)
    EXPECT_EQ(smoothed[static_cast<size_t>(spb - 1)], (spb + 7) / 8) << "SPB " << spb;
}

}  // namespace
