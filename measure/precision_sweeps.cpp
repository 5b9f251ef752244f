/*
 * Chooses the block sizes of the next extra sweep by joining two tests on the pass times: an
 * interval too wide for the target, and a median too far from the smoothed line. The second test
 * needs the same state handed back on every call, since it compares today's pass count with the
 * count when a size first stood out.
 */
#include "measure/precision_sweeps.h"

#include <algorithm>
#include <cmath>

#include "host/disk.h"
#include "measure/median_interval.h"
#include "measure/rate_statistics.h"
#include "measure/running_median.h"

namespace measure {

namespace {
const std::vector<double>& PassesAt(const PassTimes& pass_times_ms, int spb) {
  return pass_times_ms[static_cast<size_t>(spb - 1)];
}
}  // namespace

std::vector<int> BlocksNotMet(const PassTimes& pass_times_ms, double target_percent) {
  std::vector<int> not_met;
  for (int spb = 1; spb <= MaxSec; ++spb) {
    const std::optional<double> half_width = RelativeHalfWidth(PassesAt(pass_times_ms, spb));
    // A missing half-width counts as not met, whether from too few passes or a median of 0.
    if (!half_width || *half_width * 100.0 > target_percent) not_met.push_back(spb);
  }
  return not_met;
}

std::vector<int> BlocksStandingOut(const PassTimes& pass_times_ms, double target_percent,
                                   uint32_t logical_sector_bytes) {
  std::vector<double> medians_ms(MaxSec);
  for (int spb = 1; spb <= MaxSec; ++spb) medians_ms[static_cast<size_t>(spb - 1)] = MedianMs(PassesAt(pass_times_ms, spb));
  const std::vector<double> line_ms = SmoothedCurve(medians_ms, logical_sector_bytes);
  std::vector<int> out;
  for (int spb = 1; spb <= MaxSec; ++spb) {
    const double median_ms = medians_ms[static_cast<size_t>(spb - 1)];
    const double line = line_ms[static_cast<size_t>(spb - 1)];
    // With a 2% target and a line of 10 ms, a median of 10.3 ms stands out (30 > 20) and one of
    // 10.1 ms does not (10 < 20).
    if (line > 0 && std::abs(median_ms - line) * 100.0 > target_percent * line) out.push_back(spb);
  }
  return out;
}

std::vector<int> BlocksToReadAgain(const PassTimes& pass_times_ms, double target_percent,
                                   uint32_t logical_sector_bytes, StandingOutState& state) {
  std::array<bool, MaxSec> again{};
  for (const int spb : BlocksNotMet(pass_times_ms, target_percent)) again[static_cast<size_t>(spb - 1)] = true;
  for (const int spb : BlocksStandingOut(pass_times_ms, target_percent, logical_sector_bytes)) {
    const auto i = static_cast<size_t>(spb - 1);
    const int passes = static_cast<int>(pass_times_ms[i].size());
    // Drops only the standing-out reason: a size marked above for its wide interval is still read
    // again.
    if (state.drive_own[i]) continue;
    if (state.passes_when_first_out[i] == 0) state.passes_when_first_out[i] = passes;
    // First out at 6 passes, a size is read again up to and including 12; at 13 the 7 newer passes
    // outnumber the first 6, and it is settled for good.
    if (passes > 2 * state.passes_when_first_out[i])
      state.drive_own[i] = true;
    else
      again[i] = true;
  }
  std::vector<int> blocks;
  for (int spb = 1; spb <= MaxSec; ++spb)
    if (again[static_cast<size_t>(spb - 1)]) blocks.push_back(spb);
  return blocks;
}

PassRange PassesOfBlocks(const PassTimes& pass_times_ms) {
  // Seeded from a real count, as a fewest starting at 0 could never rise.
  PassRange range{static_cast<int>(pass_times_ms[0].size()), static_cast<int>(pass_times_ms[0].size())};
  for (const std::vector<double>& passes : pass_times_ms) {
    range.fewest = std::min(range.fewest, static_cast<int>(passes.size()));
    range.most = std::max(range.most, static_cast<int>(passes.size()));
  }
  return range;
}

uint64_t BytesOfPasses(const PassTimes& pass_times_ms) {
  uint64_t bytes = 0;
  // Six passes at SPB 127 add 6 * 127 * 512 = 390,144 bytes.
  for (int spb = 1; spb <= MaxSec; ++spb)
    bytes += PassesAt(pass_times_ms, spb).size() * static_cast<uint64_t>(spb) * host::disk::kSectorBytes;
  return bytes;
}

}  // namespace measure
