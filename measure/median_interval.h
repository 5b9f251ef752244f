#pragma once
// How far a block size's median can be trusted, from its passes alone: the
// distribution-free 95% interval of the median. Its ends are the k-th
// lowest and the k-th highest pass, with k the largest rank whose binomial
// coverage is at least 95% (6 passes: the lowest and the highest; 9: the
// 2nd and the 8th). Under 6 passes no rank covers 95%, and there is none.
#include <optional>
#include <vector>

namespace measure {

constexpr int kFewestPassesForInterval = 6;
constexpr double kIntervalCoverage = 0.95;

struct MedianInterval {
  double low_ms = 0;
  double high_ms = 0;
};

// The rank k (1-based, counted from each end) for n passes; 0 when none
// covers 95% (n under 6).
int MedianIntervalRank(int passes);

// The interval of the median of these pass times; none under 6 passes.
std::optional<MedianInterval> MedianInterval95(std::vector<double> pass_times_ms);

// The interval's half-width as a share of the median (0.1 for 10%); none
// under 6 passes or for a median of 0.
std::optional<double> RelativeHalfWidth(const std::vector<double>& pass_times_ms);

}  // namespace measure
