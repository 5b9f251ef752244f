/*
 * Smooths a list by replacing each point with the median of a window around it, cut to the list's
 * ends and the point's group. Windows are taken from the unsmoothed values, so no result feeds the
 * next. For the curve, the groups come from the drive's sector size.
 */
#include "measure/running_median.h"

#include <algorithm>

#include "measure/rate_curve.h"
#include "measure/rate_statistics.h"

namespace measure {

std::vector<double> RunningMedian(const std::vector<double>& values, int width, const std::vector<int64_t>& groups) {
  const auto count = static_cast<ptrdiff_t>(values.size());
  const ptrdiff_t reach = std::max(width, 1) / 2;
  // Groups whose count differs from that of the values are ignored.
  const bool grouped = groups.size() == values.size();
  std::vector<double> smoothed(values.size());
  std::vector<double> window;
  for (ptrdiff_t i = 0; i < count; ++i) {
    ptrdiff_t first = std::max<ptrdiff_t>(0, i - reach);
    ptrdiff_t last = std::min<ptrdiff_t>(count - 1, i + reach);
    if (grouped) {
      // Both ends step inward and stop at i at the latest, so the window is never empty.
      const auto group = groups[static_cast<size_t>(i)];
      while (groups[static_cast<size_t>(first)] != group) ++first;
      while (groups[static_cast<size_t>(last)] != group) --last;
    }
    window.assign(values.begin() + first, values.begin() + last + 1);
    smoothed[static_cast<size_t>(i)] = MedianMs(window);
  }
  return smoothed;
}

std::vector<int64_t> CurveSmootherGroups(uint32_t logical_sector_bytes) {
  std::vector<int64_t> groups(MaxSec, 0);
  if (logical_sector_bytes <= 512) return groups;
  for (int spb = 1; spb <= MaxSec; ++spb) {
    const uint64_t bytes = static_cast<uint64_t>(spb) * 512;
    // Rounded up: with 4096-byte sectors, SPB 8 gives 1 and SPB 9 (4608 bytes) gives 2.
    groups[static_cast<size_t>(spb - 1)] =
        static_cast<int64_t>((bytes + logical_sector_bytes - 1) / logical_sector_bytes);
  }
  return groups;
}

std::vector<double> SmoothedCurve(const std::vector<double>& values_by_spb, uint32_t logical_sector_bytes) {
  return RunningMedian(values_by_spb, kCurveSmootherWidth, CurveSmootherGroups(logical_sector_bytes));
}

}  // namespace measure
