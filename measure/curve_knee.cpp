#include "measure/curve_knee.h"

#include <algorithm>
#include <cmath>

#include "measure/running_median.h"

namespace measure {

std::optional<CurveKnee> KneeOfRates(const std::vector<double>& rates_kb_s_by_spb, uint32_t logical_sector_bytes) {
  if (rates_kb_s_by_spb.empty()) return std::nullopt;
  if (std::any_of(rates_kb_s_by_spb.begin(), rates_kb_s_by_spb.end(), [](double rate) { return !std::isfinite(rate); }))
    return std::nullopt;
  // The groups of the smoother are those of a whole curve; a shorter list
  // of rates is smoothed as one group.
  const std::vector<double> smoothed =
      rates_kb_s_by_spb.size() == static_cast<size_t>(MaxSec)
          ? SmoothedCurve(rates_kb_s_by_spb, logical_sector_bytes)
          : RunningMedian(rates_kb_s_by_spb, kCurveSmootherWidth);
  const double top = *std::max_element(smoothed.begin(), smoothed.end());
  if (!(top > 0)) return std::nullopt;
  const auto reached = std::find_if(smoothed.begin(), smoothed.end(),
                                    [top](double rate) { return rate >= kKneeShareOfTop * top; });
  return CurveKnee{static_cast<int>(reached - smoothed.begin()) + 1, top};
}

std::optional<CurveKnee> KneeOfCurve(const RateCurve& curve, uint32_t logical_sector_bytes) {
  std::vector<double> rates(MaxSec);
  for (int spb = 1; spb <= MaxSec; ++spb) rates[static_cast<size_t>(spb - 1)] = curve.Rate(spb);
  return KneeOfRates(rates, logical_sector_bytes);
}

}  // namespace measure
