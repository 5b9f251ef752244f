#pragma once
// A run that measures until its figures are precise enough: median sweeps
// go on until every block size's interval of the median is within the
// target (a share of its median) or the time budget is spent. What it asks
// and what came of it, one drive at a time.
#include <cstdint>
#include <string>
#include <vector>

namespace measure {

constexpr double kFewestPrecisionPercent = 0.5;
constexpr double kMostPrecisionPercent = 50.0;
constexpr int kDefaultBudgetS = 600;
constexpr int kLongestBudgetS = 86400;
// The sweeps every block size gets before the target is first tested: the
// fewest passes that have an interval.
constexpr int kSweepsBeforeTarget = 6;

struct PrecisionTarget {
  double target_percent = 0;        // the interval's half-width at most this % of the median
  int budget_s = kDefaultBudgetS;   // the time of one drive's sweeps, from its first read
};

// What one drive's run came to: whether every block size met the target,
// and those that did not (block sizes 1 to 127, in order).
struct PrecisionOutcome {
  double target_percent = 0;
  bool met = false;
  std::vector<int> blocks_not_met;
};

// The target as every output writes it: "2%", "0.5%".
std::string TargetPercentText(double target_percent);

}  // namespace measure
