#include "graph/rate_axis.h"

#include <cmath>

#include "graph/graph_layout.h"

namespace graph {

namespace {
constexpr int64_t kClassicLimit = 32000;
constexpr int64_t kMaxSteps = 10;

int64_t NextMultipleAbove(int64_t value, int64_t step) { return (value / step + 1) * step; }
}  // namespace

RateAxis ChooseRateAxis(double peak_kb_s) {
  double peak = peak_kb_s;
  if (!(peak > 0.0)) peak = 0.0;   // also a NaN
  if (peak > kLargestScaledPeak) peak = kLargestScaledPeak;
  const auto s = static_cast<int64_t>(std::trunc(peak));

  int64_t scale_max = 0, step = 0;
  if (s < kClassicLimit) {
    scale_max = NextMultipleAbove(s, s > 4500 ? 1000 : 500);
    step = scale_max > 4500 ? 1000 : scale_max > 1500 ? 500 : 250;
  } else {
    // The smallest round step that needs at most ten steps; the one below it
    // needed more than ten, so this one needs at least five.
    constexpr int64_t kMantissas_x2[] = {2, 4, 5, 10};   // 1, 2, 2.5, 5 halved
    for (int64_t power = 1; step == 0; power *= 10) {
      for (int64_t m : kMantissas_x2) {
        const int64_t candidate = m * power / 2;
        if (candidate == 0 || (m * power) % 2) continue;
        if (NextMultipleAbove(s, candidate) / candidate <= kMaxSteps) {
          step = candidate;
          break;
        }
      }
    }
    scale_max = NextMultipleAbove(s, step);
  }
  RateAxis axis;
  axis.scale_max = static_cast<int32_t>(scale_max);
  axis.step = static_cast<int32_t>(step);
  axis.steps = static_cast<int32_t>(scale_max / step);
  if (axis.steps < 2) axis.steps = 2;
  axis.step_height_px = layout::kPlotHeight / axis.steps;
  return axis;
}

}  // namespace graph
