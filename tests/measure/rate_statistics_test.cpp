/*
 * Checks the running sums and averages of a rate curve against values that can be worked out by
 * hand. SumsOf feeds a made-up rate for each block size from 1 to MaxSec into AddRate, and the
 * tests pass the finished sums to ComputeAverages, Sxx, Sxy or TotalBytes. ComputeAverages also
 * needs the total time and the pass count, which the sums do not hold.
 */
#include "measure/rate_statistics.h"

#include <gtest/gtest.h>

#include <functional>

namespace measure {
namespace {

RateSums SumsOf(const std::function<double(int)>& rate) {
  RateSums sums;
  for (int x = 1; x <= MaxSec; ++x) AddRate(sums, x, rate(x));
  return sums;
}

TEST(RateStatisticsTest, TheBlockSizeSumsAreTheSameForEveryDrive) {
  for (double c : {1.0, 350.0, 12345.678}) {
    const RateSums sums = SumsOf([c](int x) { return c * x * x; });
    EXPECT_DOUBLE_EQ(sums.sum_x, 8128.0);
    EXPECT_DOUBLE_EQ(sums.sum_x2, 690880.0);
    // Sxx is taken about the mean block size of 64: 690,880 - 8,128 x 8,128 / 127 = 170,688.
    EXPECT_NEAR(Sxx(sums), 170688.0, 1e-6);
  }
}

TEST(RateStatisticsTest, AFlatCurveAveragesToItsHeightExceptTheAreaWhichLosesHalfAStep) {
  for (double c : {1.0, 2500.0, 98765.4}) {
    const RateSums sums = SumsOf([c](int) { return c; });
    // One pass over all block sizes at c bytes per ms takes 8,128 x 512 / c ms.
    const int passes = 2;
    const double total_ms = passes * 8128.0 * 512.0 / c;
    const RateAverages averages = ComputeAverages(sums, total_ms, passes);
    EXPECT_NEAR(Sxy(sums), 0.0, 1e-9 * c * 8128);
    EXPECT_NEAR(averages.linear_kb_s, c, 1e-9 * c);
    // The last rate counts half, so 126.5 rates are shared among 127 steps.
    EXPECT_NEAR(averages.area_kb_s, c * 126.5 / 127.0, 1e-9 * c);
    EXPECT_NEAR(averages.life_kb_s, c, 1e-9 * c);
  }
}

TEST(RateStatisticsTest, AStraightCurveThroughTheOriginAveragesToItsMiddle) {
  for (double k : {1.0, 7.25, 300.0}) {
    const RateAverages averages = ComputeAverages(SumsOf([k](int x) { return k * x; }), 1000.0, 1);
    // The fitted line is read at 63.5, the middle of 0 to 127, not at the mean block size of 64.
    EXPECT_NEAR(averages.linear_kb_s, 63.5 * k, 1e-9 * k);
    EXPECT_NEAR(averages.area_kb_s, 63.5 * k, 1e-9 * k);
  }
}

TEST(RateStatisticsTest, TheAreaHalvesOnlyTheLastRate) {
  // A spike at the last block size counts half; one at the first counts whole.
  const RateSums last = SumsOf([](int x) { return x == MaxSec ? 254.0 : 0.0; });
  const RateSums first = SumsOf([](int x) { return x == 1 ? 254.0 : 0.0; });
  // Half of 254 over 127 steps gives 1; the whole of it gives 2.
  EXPECT_DOUBLE_EQ(ComputeAverages(last, 1.0, 1).area_kb_s, 1.0);
  EXPECT_DOUBLE_EQ(ComputeAverages(first, 1.0, 1).area_kb_s, 2.0);
}

TEST(RateStatisticsTest, LifeAndTotalBytesCountThePassesMade) {
  const RateSums sums = SumsOf([](int) { return 100.0; });
  struct Case {
    int passes;
    uint64_t bytes;
  };
  for (const Case& test : {Case{1, 4161536}, Case{3, 12484608}, Case{4, 16646144}, Case{9, 37453824}}) {
    // One pass is 8,128 x 512 = 4,161,536 bytes, and bytes per ms equal KB/s of 1,000 bytes.
    EXPECT_EQ(TotalBytes(sums, test.passes), test.bytes);
    // The same total time over more passes is a quicker pass.
    EXPECT_NEAR(ComputeAverages(sums, 1000.0, test.passes).life_kb_s, 4161536.0 * test.passes / 1000.0, 1e-6);
  }
}

}  // namespace
}  // namespace measure
