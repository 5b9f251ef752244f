#include "measure/median_interval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The ranks against the binomial table: n passes, the rank from each end.
TEST(MedianInterval, TheRankIsTheLargestThatCoversNinetyFivePercent) {
  const struct {
    int passes;
    int rank;
  } cases[] = {{0, 0}, {1, 0}, {5, 0}, {6, 1}, {8, 1}, {9, 2}, {11, 2}, {12, 3}, {15, 4}, {20, 6}, {99, 40},
               // beyond 1074 passes 2^-n is no double: the interval must not close on the median
               {1074, 505}, {1075, 505}, {1100, 518}, {2000, 956}, {5000, 2431}, {20000, 9861}};
  for (const auto& c : cases) EXPECT_EQ(measure::MedianIntervalRank(c.passes), c.rank) << c.passes << " passes";
}

TEST(MedianInterval, SixPassesGiveTheLowestAndHighestNineTheSecondAndEighth) {
  const auto six = measure::MedianInterval95({5, 1, 4, 2, 6, 3});
  ASSERT_TRUE(six.has_value());
  EXPECT_EQ(six->low_ms, 1);
  EXPECT_EQ(six->high_ms, 6);
  const auto nine = measure::MedianInterval95({9, 1, 8, 2, 7, 3, 6, 4, 5});
  ASSERT_TRUE(nine.has_value());
  EXPECT_EQ(nine->low_ms, 2);
  EXPECT_EQ(nine->high_ms, 8);
}

TEST(MedianInterval, FewerThanSixPassesOrANoughtMedianHaveNone) {
  EXPECT_FALSE(measure::MedianInterval95({1, 2, 3, 4, 5}).has_value());
  EXPECT_FALSE(measure::RelativeHalfWidth({1, 2, 3}).has_value());
  EXPECT_FALSE(measure::RelativeHalfWidth({0, 0, 0, 0, 0, 0}).has_value());
}

TEST(MedianInterval, TheHalfWidthIsAShareOfTheMedian) {
  // 9 passes: the 2nd (9.0) and the 8th (11.0) about a median of 10.
  const auto share = measure::RelativeHalfWidth({10, 9, 11, 10, 10, 8, 12, 10, 10});
  ASSERT_TRUE(share.has_value());
  EXPECT_DOUBLE_EQ(*share, 0.1);
}

// The coverage claimed holds: over many samples of 9 passes from a skewed
// distribution with a known median, the interval holds it at least 95% of
// the time (96.1% in theory).
TEST(MedianInterval, TheIntervalHoldsTheTrueMedianAsOftenAsItClaims) {
  uint64_t state = 12345;
  const auto uniform = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  };
  // Exponential times of median ln 2, plus a fixed 1 ms.
  const double true_median = 1.0 + std::log(2.0);
  int held = 0;
  const int samples = 20000;
  for (int s = 0; s < samples; ++s) {
    std::vector<double> passes;
    for (int p = 0; p < 9; ++p) passes.push_back(1.0 - std::log(1.0 - uniform()));
    const auto interval = measure::MedianInterval95(passes);
    ASSERT_TRUE(interval.has_value());
    if (interval->low_ms <= true_median && true_median <= interval->high_ms) ++held;
  }
  EXPECT_GE(static_cast<double>(held) / samples, 0.95);
  EXPECT_LE(static_cast<double>(held) / samples, 0.975);
}

}  // namespace
