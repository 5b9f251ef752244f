#pragma once
// Which block sizes a run with a precision target reads again after its
// first sweeps. A block size is read again while its interval of the median
// is wider than the target (or it has too few passes for one), and while it
// stands out from the smoother's line: its median more than the target off
// the running median of its neighbours. A stall that comes once a sweep
// falls on the same block sizes every sweep, so their passes agree and
// their interval is narrow, yet their medians stand out. Such a block size
// is read again until it has had more passes since it first stood out than
// before, so that passes made away from that stall outvote it; one that
// still stands out then is taken as the drive's own and is no longer read
// again for it. Extra reads only add passes: none is dropped or replaced.
#include <array>
#include <cstdint>
#include <vector>

#include "measure/rate_curve.h"

namespace measure {

using PassTimes = std::array<std::vector<double>, MaxSec>;

// The block sizes (1 to 127, in order) whose interval's half-width is over
// target_percent of the median, or which have none yet.
std::vector<int> BlocksNotMet(const PassTimes& pass_times_ms, double target_percent);

// The block sizes whose median stands out from the smoother's line by more
// than target_percent of the line.
std::vector<int> BlocksStandingOut(const PassTimes& pass_times_ms, double target_percent,
                                   uint32_t logical_sector_bytes);

// What the choice remembers of the block sizes that stood out.
struct StandingOutState {
  std::array<int, MaxSec> passes_when_first_out{};   // 0: never stood out
  std::array<bool, MaxSec> drive_own{};              // stood out still after its passes were outvoted
};

// The block sizes to read in the next extra sweep, in block order; empty
// when every block size meets the target and none owes passes for standing
// out.
std::vector<int> BlocksToReadAgain(const PassTimes& pass_times_ms, double target_percent,
                                   uint32_t logical_sector_bytes, StandingOutState& state);

// The fewest and the most passes of any block size.
struct PassRange {
  int fewest = 0;
  int most = 0;
};
PassRange PassesOfBlocks(const PassTimes& pass_times_ms);

// The bytes of every pass at every block size, 512 a sector.
uint64_t BytesOfPasses(const PassTimes& pass_times_ms);

}  // namespace measure
