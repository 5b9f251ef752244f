#include "measure/curve_knee.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A curve that rises by 1000 KB/s a block size up to 20,000 and stays.
std::vector<double> RiseToFlat() {
  std::vector<double> rates(measure::MaxSec);
  for (int spb = 1; spb <= measure::MaxSec; ++spb) rates[static_cast<size_t>(spb - 1)] = 1000.0 * std::min(spb, 20);
  return rates;
}

TEST(CurveKnee, TheSmallestBlockSizeAtNinetyPercentOfTheSmoothedTop) {
  struct Case {
    const char* name;
    std::vector<double> rates;
    int knee_spb;
    double top_kb_s;
  };
  std::vector<double> spike = RiseToFlat();
  spike[5] = 90000;   // SPB 6 once read from somewhere quicker
  std::vector<double> peak = RiseToFlat();
  for (int spb = 60; spb <= measure::MaxSec; ++spb) peak[static_cast<size_t>(spb - 1)] = 12000;   // falls off later
  std::vector<double> slow_top = RiseToFlat();
  slow_top[30] = 1;   // one slow block size on the plateau
  const Case cases[] = {
      {"rise to a plateau", RiseToFlat(), 18, 20000},
      {"a lone quick block size moves neither", spike, 18, 20000},
      {"a curve that falls after its top", peak, 18, 20000},
      {"a lone slow block size on the plateau", slow_top, 18, 20000},
      {"flat from the first block size", std::vector<double>(measure::MaxSec, 5000), 1, 5000},
  };
  for (const Case& c : cases) {
    const auto knee = measure::KneeOfRates(c.rates, 512);
    ASSERT_TRUE(knee) << c.name;
    EXPECT_EQ(knee->spb, c.knee_spb) << c.name;
    EXPECT_DOUBLE_EQ(knee->top_kb_s, c.top_kb_s) << c.name;
  }
}

TEST(CurveKnee, ReachingNinetyPercentIsEnoughJustUnderIsNot) {
  // A step to exactly 90% of the top at SPB 10 to 12 makes SPB 10 the knee;
  // a step just under it leaves the knee at SPB 13, where the top begins.
  std::vector<double> rates(measure::MaxSec, 10000);
  for (int spb = 1; spb <= 9; ++spb) rates[static_cast<size_t>(spb - 1)] = 1000;
  rates[9] = 9000;
  rates[10] = 9000;
  rates[11] = 9000;
  EXPECT_EQ(measure::KneeOfRates(rates, 512)->spb, 10);
  rates[9] = rates[10] = rates[11] = 8999.999;
  EXPECT_EQ(measure::KneeOfRates(rates, 512)->spb, 13);
}

TEST(CurveKnee, ALargeSectorDrivesStepsAreNotSmoothedAway) {
  // A drive of 4096-byte sectors: SPB 1 to 8 read one sector, SPB 9 to 16
  // two, ... Every read takes 0.05 ms, so the rates are spb * 10240 KB/s.
  // Smoothed within each step, the first block size of a step takes the
  // median of its own step (SPB 113: 113, 114, 115), so the knee is SPB
  // 113; smoothed across the steps it would be SPB 114.
  measure::RateCurve curve;
  for (int spb = 1; spb <= measure::MaxSec; ++spb) curve.time_ms[static_cast<size_t>(spb - 1)] = 0.05;
  const auto knee = measure::KneeOfCurve(curve, 4096);
  ASSERT_TRUE(knee);
  // The top is SPB 127's median, of 125 to 127: SPB 126's rate.
  EXPECT_DOUBLE_EQ(knee->top_kb_s, 126 * 10240.0);
  EXPECT_EQ(knee->spb, 113);
  EXPECT_EQ(measure::KneeOfCurve(curve, 512)->spb, 114);
}

TEST(CurveKnee, NoKneeWithoutARate) {
  EXPECT_FALSE(measure::KneeOfRates({}, 512));
  EXPECT_FALSE(measure::KneeOfRates(std::vector<double>(measure::MaxSec, 0), 512));
  std::vector<double> broken = RiseToFlat();
  broken[3] = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(measure::KneeOfRates(broken, 512));
  // A curve never measured has no times: every rate is not a number.
  EXPECT_FALSE(measure::KneeOfCurve(measure::RateCurve{}, 512));
}

}  // namespace
