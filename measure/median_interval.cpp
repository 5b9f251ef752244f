#include "measure/median_interval.h"

#include <algorithm>
#include <cmath>

#include "measure/rate_statistics.h"

namespace measure {

int MedianIntervalRank(int passes) {
  // [X(k), X(n+1-k)] holds the median unless k or more of the n passes
  // fall on one side of it: its coverage is 1 - 2 P(X <= k - 1) for
  // X ~ Binomial(n, 1/2), falling as k grows. P is summed as k grows, each
  // term C(n, i) / 2^n carried as its logarithm: 2^-n itself is below the
  // smallest double from 1075 passes on, which a precision target's re-reads
  // of one block size can reach.
  const double n = passes;
  double log_term = -n * std::log(2.0);  // log(C(n, 0) / 2^n)
  double at_most = 0;                    // P(X <= k - 1)
  int rank = 0;
  for (int k = 1; 2 * k <= passes + 1; ++k) {
    const int i = k - 1;
    at_most += std::exp(log_term);
    if (1.0 - 2.0 * at_most < kIntervalCoverage) break;
    rank = k;
    log_term += std::log(n - i) - std::log(i + 1.0);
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
