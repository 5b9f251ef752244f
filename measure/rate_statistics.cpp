#include "measure/rate_statistics.h"

#include <algorithm>
#include <cmath>

namespace measure {

namespace {
constexpr double kPoints = MaxSec;
}

void AddRate(RateSums& sums, int spb, double rate_kb_s) {
  sums.sum_x += spb;
  if (spb == MaxSec) {
    sums.area_y_to_126 = sums.sum_y;
    sums.last_rate = rate_kb_s;
  }
  sums.sum_y += rate_kb_s;
  sums.sum_xy += spb * rate_kb_s;
  sums.sum_x2 += static_cast<double>(spb * spb);
}

double Sxx(const RateSums& sums) { return sums.sum_x2 - sums.sum_x * sums.sum_x / kPoints; }
double Sxy(const RateSums& sums) { return sums.sum_xy - sums.sum_x * sums.sum_y / kPoints; }

RateAverages ComputeAverages(const RateSums& sums, double total_time_ms, int passes) {
  RateAverages averages;
  // Line of best fit, rate = b0 + b1 x: its mean of the values at SPB 0 and 127.
  const double b1 = Sxy(sums) / Sxx(sums);
  const double b0 = (sums.sum_y - b1 * sums.sum_x) / kPoints;
  const double y127 = kPoints * b1 + b0;
  averages.linear_kb_s = (y127 + b0) / 2;
  // Trapezoids under the polyline from (0, 0) through the 127 points, over
  // the width 127.
  averages.area_kb_s = (sums.area_y_to_126 + sums.last_rate / 2) / kPoints;
  // The bytes of one pass over all block sizes by the time of one pass.
  averages.life_kb_s = (sums.sum_x * host::disk::kSectorBytes) / (total_time_ms / passes);
  return averages;
}

uint64_t TotalBytes(const RateSums& sums, int passes) {
  return static_cast<uint64_t>(std::llround(passes * sums.sum_x * host::disk::kSectorBytes));
}

double MedianMs(std::vector<double> pass_times_ms) {
  if (pass_times_ms.empty()) return 0;
  const size_t middle = pass_times_ms.size() / 2;
  std::nth_element(pass_times_ms.begin(), pass_times_ms.begin() + static_cast<std::ptrdiff_t>(middle),
                   pass_times_ms.end());
  const double upper_ms = pass_times_ms[middle];
  if (pass_times_ms.size() % 2 == 1) return upper_ms;
  const double lower_ms = *std::max_element(pass_times_ms.begin(), pass_times_ms.begin() + static_cast<std::ptrdiff_t>(middle));
  return (lower_ms + upper_ms) / 2;
}

}  // namespace measure
