#pragma once
// Whether a drive's passes agree, from their times alone: a block size is
// unsteady when the half-width of its median's 95% interval is over 10% of
// the median; a drive is unsteady when more than 2 block sizes are, and its
// spread is unknown when a block size has fewer passes than an interval
// needs.
#include <array>
#include <string>
#include <vector>

#include "measure/rate_curve.h"

namespace measure {

constexpr double kSteadyHalfWidthShare = 0.10;   // a block size's half-width over its median
constexpr int kUnsteadyBlocksAllowed = 2;        // more than these make the drive unsteady

enum class SpreadVerdict { Steady, Unsteady, Unknown };

struct PassSpread {
  SpreadVerdict verdict = SpreadVerdict::Unknown;
  std::vector<int> unsteady_blocks;   // the block sizes (SPB) whose passes disagree, in order
};

// Entry i-1 holds the pass times in ms of SPB i.
PassSpread SpreadOfPasses(const std::array<std::vector<double>, MaxSec>& pass_times_ms);

// "steady", "unsteady: the passes disagree at 40 of 127 block sizes" or
// "spread unknown: fewer than 6 passes".
std::string SpreadVerdictText(const PassSpread& spread);

}  // namespace measure
