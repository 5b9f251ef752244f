#include "measure/median_interval.h"

#include <algorithm>
#include <cmath>

#include "measure/rate_statistics.h"

namespace measure {

namespace {

// P(X <= k) for X ~ Binomial(n, 1/2), summed in doubles: n stays small
// (passes up to a few hundred), and each term is formed by a running
// product so that no factorial overflows.
double BinomialHalfAtMost(int n, int k) {
  double term = std::pow(0.5, n);   // C(n, 0) / 2^n
  double sum = 0;
  for (int i = 0; i <= k; ++i) {
    sum += term;
    term = term * (n - i) / (i + 1);
  }
  return sum;
}

}  // namespace

int MedianIntervalRank(int passes) {
  int rank = 0;
  // [X(k), X(n+1-k)] holds the median unless k or more of the n passes
  // fall on one side of it: its coverage is 1 - 2 P(X <= k - 1), falling
  // as k grows.
  for (int k = 1; 2 * k <= passes + 1; ++k) {
    if (1.0 - 2.0 * BinomialHalfAtMost(passes, k - 1) < kIntervalCoverage) break;
    rank = k;
  }
  return rank;
}

std::optional<MedianInterval> MedianInterval95(std::vector<double> pass_times_ms) {
  const int n = static_cast<int>(pass_times_ms.size());
  const int k = MedianIntervalRank(n);
  if (n < kFewestPassesForInterval || k == 0) return std::nullopt;
  std::sort(pass_times_ms.begin(), pass_times_ms.end());
  return MedianInterval{pass_times_ms[static_cast<size_t>(k - 1)], pass_times_ms[static_cast<size_t>(n - k)]};
}

std::optional<double> RelativeHalfWidth(const std::vector<double>& pass_times_ms) {
  const auto interval = MedianInterval95(pass_times_ms);
  const double median = MedianMs(pass_times_ms);
  if (!interval || median <= 0) return std::nullopt;
  return (interval->high_ms - interval->low_ms) / 2.0 / median;
}

}  // namespace measure
