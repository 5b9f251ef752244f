#pragma once
// The rate axis of the graph: the rate at its top (ScaleMax) and the step
// between its labels, chosen from the highest rate the graph must hold.
#include <cstdint>

namespace graph {

struct RateAxis {
  int32_t scale_max = 500;
  int32_t step = 250;
  int32_t steps = 2;   // scale_max / step, the labelled steps
  int32_t step_height_px = 192;   // 385 div steps
};

// Peaks below 32,000 KB/s keep the classic rule: the next multiple of 500
// (1,000 above 4,500) strictly above the peak, labelled every 250, 500 or
// 1,000. Faster peaks get 5 to 10 steps of 1, 2, 2.5 or 5 times a power of
// ten, the top the first whole step strictly above the peak.
RateAxis ChooseRateAxis(double peak_kb_s);

// The highest peak the axis scales to (its labels then still fit beside the
// rate caption); faster rates are clipped at the top.
constexpr double kLargestScaledPeak = 49999999.0;

}  // namespace graph
