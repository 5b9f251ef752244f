// A drive's verdict from its pass times alone: steady, unsteady at the block
// sizes whose median's interval is wider than 10% of the median each side,
// or unknown while a block size has fewer than 6 passes.
#include "measure/pass_spread.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using measure::SpreadVerdict;

// Every block size 9 passes of 10 ms but for those listed, whose 2nd and 8th
// passes (the interval's ends) lie share_each_side off the median of 10.
std::array<std::vector<double>, measure::MaxSec> PassTimes(const std::vector<int>& wide, double share_each_side,
                                                            size_t passes = 9) {
  std::array<std::vector<double>, measure::MaxSec> times;
  for (auto& block : times) block.assign(passes, 10.0);
  for (const int spb : wide) {
    auto& block = times[static_cast<size_t>(spb - 1)];
    const double off = 10 * share_each_side;
    block = {5, 10 - off, 10, 10, 10, 10, 10, 10 + off, 20};
  }
  return times;
}

TEST(PassSpread, TheVerdictAndTheBlockSizesWhosePassesDisagree) {
  const struct {
    const char* what;
    std::array<std::vector<double>, measure::MaxSec> times;
    SpreadVerdict verdict;
    std::vector<int> unsteady;
    const char* text;
  } cases[] = {
      {"all agree", PassTimes({}, 0), SpreadVerdict::Steady, {}, "steady"},
      {"two wide block sizes are allowed", PassTimes({3, 90}, 0.2), SpreadVerdict::Steady, {3, 90}, "steady"},
      {"a third makes the drive unsteady", PassTimes({1, 64, 127}, 0.2), SpreadVerdict::Unsteady, {1, 64, 127},
       "unsteady: the passes disagree at 3 of 127 block sizes"},
      {"10% each side is not over 10%", PassTimes({1, 2, 3, 4}, 0.1), SpreadVerdict::Steady, {}, "steady"},
      {"just over it is", PassTimes({1, 2, 3, 4}, 0.1001), SpreadVerdict::Unsteady, {1, 2, 3, 4},
       "unsteady: the passes disagree at 4 of 127 block sizes"},
      {"five passes", PassTimes({}, 0, 5), SpreadVerdict::Unknown, {}, "spread unknown: fewer than 6 passes"},
      {"no passes", {}, SpreadVerdict::Unknown, {}, "spread unknown: fewer than 6 passes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const measure::PassSpread spread = measure::SpreadOfPasses(c.times);
    EXPECT_EQ(spread.verdict, c.verdict);
    EXPECT_EQ(spread.unsteady_blocks, c.unsteady);
    EXPECT_EQ(measure::SpreadVerdictText(spread), c.text);
  }
}

// Block sizes may end with different numbers of passes: the fewest decides
// whether the spread is known, and a median of 0 has passes that agree.
TEST(PassSpread, OneBlockSizeShortOfPassesLeavesTheSpreadUnknown) {
  auto times = PassTimes({5, 6, 7}, 0.3);
  times[126].resize(5);
  EXPECT_EQ(measure::SpreadOfPasses(times).verdict, SpreadVerdict::Unknown);
  times[126].assign(12, 1.0);
  times[4].assign(9, 0.0);
  const measure::PassSpread spread = measure::SpreadOfPasses(times);
  EXPECT_EQ(spread.verdict, SpreadVerdict::Steady);
  EXPECT_EQ(spread.unsteady_blocks, (std::vector<int>{6, 7}));
}

}  // namespace
