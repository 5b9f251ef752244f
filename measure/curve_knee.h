#pragma once
// The knee of a rate curve: from which block size the drive delivers most
// of its rate, what a person reads off the graph first. Taken on the
// smoothed curve (measure/running_median.h), so that one quick or slow
// block size moves neither the top nor the knee.
#include <cstdint>
#include <optional>
#include <vector>

#include "measure/rate_curve.h"

namespace measure {

// The share of the top that a block size's smoothed rate must reach to be
// the knee.
constexpr double kKneeShareOfTop = 0.9;

struct CurveKnee {
  int spb = 0;            // the smallest block size whose smoothed rate reaches 90% of the top
  double top_kb_s = 0;    // the highest value of the smoothed curve
};

// The knee of the rates by block size (entry spb - 1, KB/s) of a drive of
// that logical sector size; nothing when there are no rates or none is
// above zero (or one is not a number).
std::optional<CurveKnee> KneeOfRates(const std::vector<double>& rates_kb_s_by_spb, uint32_t logical_sector_bytes);

// The knee of a measured curve (SPB 1 to 127).
std::optional<CurveKnee> KneeOfCurve(const RateCurve& curve, uint32_t logical_sector_bytes);

}  // namespace measure
