// The rate axis: the classic rule below 32,000 KB/s, round steps above it.
#include "graph/rate_axis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(RateAxis, ClassicPeaksKeepTheirScaleAndStep) {
  struct Case {
    double peak;
    int32_t scale_max, step, steps, height;
  };
  // The top lies above the peak, never on it, so 499.9 keeps 500 while 500.0 moves on to 1000. The
  // height is 385 pixels divided by the steps and cut: 385 / 13 = 29.
  const Case cases[] = {
      {0.0, 500, 250, 2, 192},       {1.0, 500, 250, 2, 192},      {499.9, 500, 250, 2, 192},
      {500.0, 1000, 250, 4, 96},     {1000.0, 1500, 250, 6, 64},   {1234.0, 1500, 250, 6, 64},
      {1500.0, 2000, 500, 4, 96},    {4499.9, 4500, 500, 9, 42},   {4500.0, 5000, 1000, 5, 77},
      {12345.0, 13000, 1000, 13, 29}, {31999.9, 32000, 1000, 32, 12},
  };
  for (const Case& c : cases) {
    const graph::RateAxis axis = graph::ChooseRateAxis(c.peak);
    EXPECT_EQ(axis.scale_max, c.scale_max) << c.peak;
    EXPECT_EQ(axis.step, c.step) << c.peak;
    EXPECT_EQ(axis.steps, c.steps) << c.peak;
    EXPECT_EQ(axis.step_height_px, c.height) << c.peak;
  }
}

TEST(RateAxis, FastPeaksGetRoundSteps) {
  struct Case {
    double peak;
    int32_t scale_max, step;
  };
  // At 9,999,999 ten steps of 1,000,000 still reach above the peak; at 10,000,000 an eleventh
  // would be needed, so the step doubles and six of them make 12,000,000.
  const Case cases[] = {
      {32000.0, 35000, 5000},       {100000.0, 120000, 20000},     {250000.0, 300000, 50000},
      {385000.0, 400000, 50000},    {700000.0, 800000, 100000},    {765000.0, 800000, 100000},
      {3100000.0, 3500000, 500000}, {9999999.0, 10000000, 1000000}, {10000000.0, 12000000, 2000000},
  };
  for (const Case& c : cases) {
    const graph::RateAxis axis = graph::ChooseRateAxis(c.peak);
    EXPECT_EQ(axis.scale_max, c.scale_max) << c.peak;
    EXPECT_EQ(axis.step, c.step) << c.peak;
  }
}

// Strips zeros down to two digits and accepts 10, 20, 25 or 50: 250,000 ends at 25 and passes,
// 1,250 stops at 125 and fails.
bool RoundStep(int64_t step) {
  while (step % 10 == 0 && step >= 100) step /= 10;
  return step == 10 || step == 20 || step == 25 || step == 50;
}

TEST(RateAxis, EveryFastPeakHasFourToTenStepsWithTheTopAboveIt) {
  // Growing by a ratio spreads about 540 peaks evenly over the magnitudes.
  for (double peak = 32000.0; peak <= 50000000.0; peak *= 1.0137) {
    const graph::RateAxis axis = graph::ChooseRateAxis(peak);
    const auto whole = static_cast<int64_t>(peak);
    EXPECT_GE(axis.steps, 4) << peak;
    EXPECT_LE(axis.steps, 10) << peak;
    // Widened first so the product cannot overflow 32 bits.
    EXPECT_EQ(static_cast<int64_t>(axis.step) * axis.steps, axis.scale_max) << peak;
    EXPECT_GT(axis.scale_max, whole) << peak;
    // With the check above, this makes the top the first multiple of the step above the whole
    // peak.
    EXPECT_LE(axis.scale_max - axis.step, whole) << peak;
    EXPECT_TRUE(RoundStep(axis.step)) << peak << " step " << axis.step;
    EXPECT_EQ(axis.step_height_px, 385 / axis.steps);
  }
}

TEST(RateAxis, NonsensePeaksStillGiveAnAxis) {
  EXPECT_EQ(graph::ChooseRateAxis(-5.0).scale_max, 500);
  EXPECT_EQ(graph::ChooseRateAxis(std::nan("")).scale_max, 500);
  // Infinity has no integer value, so it must be capped before any conversion.
  const graph::RateAxis huge = graph::ChooseRateAxis(std::numeric_limits<double>::infinity());
  EXPECT_EQ(huge.scale_max, 50000000);
  EXPECT_LE(huge.steps, 10);
}

}  // namespace
