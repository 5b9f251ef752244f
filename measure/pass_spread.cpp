/*
 * Judges whether a drive's passes agree by testing each block size's relative half-width against a
 * fixed share and counting those over it.
 */
#include "measure/pass_spread.h"

#include "measure/median_interval.h"

namespace measure {

PassSpread SpreadOfPasses(const std::array<std::vector<double>, MaxSec>& pass_times_ms) {
  PassSpread spread;
  // One block size short of passes leaves the whole drive Unknown with an empty list, so no
  // verdict rests on part of the sizes.
  for (const std::vector<double>& passes : pass_times_ms)
    if (static_cast<int>(passes.size()) < kFewestPassesForInterval) return spread;
  for (int spb = 1; spb <= MaxSec; ++spb) {
    const auto share = RelativeHalfWidth(pass_times_ms[static_cast<size_t>(spb - 1)]);
    // A median of 0 (reads that took no time) has no share, and all its passes agree.
    if (share && *share > kSteadyHalfWidthShare) spread.unsteady_blocks.push_back(spb);
  }
  // Two unsteady sizes still give Steady, though both stay listed; a third turns the verdict.
  spread.verdict = static_cast<int>(spread.unsteady_blocks.size()) > kUnsteadyBlocksAllowed ? SpreadVerdict::Unsteady
                                                                                           : SpreadVerdict::Steady;
  return spread;
}

std::string SpreadVerdictText(const PassSpread& spread) {
  switch (spread.verdict) {
    case SpreadVerdict::Steady: return "steady";
    case SpreadVerdict::Unsteady:
      return "unsteady: the passes disagree at " + std::to_string(spread.unsteady_blocks.size()) + " of " +
             std::to_string(MaxSec) + " block sizes";
    case SpreadVerdict::Unknown: break;
  }
  return "spread unknown: fewer than " + std::to_string(kFewestPassesForInterval) + " passes";
}

}  // namespace measure
