// The fine interval timer: readings in counts of the PC timer chip's input
// clock (1,193,181.667 per second), 32 bits wide and wrapping, so that an
// interval is the difference of two readings modulo 2^32.
#include "measure/interval_timer.h"

#include <cmath>

#include "host/clock.h"
#include "host/shutdown.h"
#include "pc/machine_clock.h"

namespace measure {

namespace {

constexpr int32_t kOverheadSearchStart = 32767;
constexpr int kOverheadPairs = 1000;
constexpr double kMsPerSecond = 1000.0;
// A difference this large or more is a stop reading taken before start plus
// the overhead (two back-to-back readings closer than the smallest seen at
// start-up), not an interval of half an hour.
constexpr uint32_t kHalfRange = 0x80000000u;

// The clock stands in for the timer chip, which has no setting of ours to
// put back; the step keeps the timer's place in the shutdown chain.
void RestoreIntervalTimer() {}

}  // namespace

uint32_t ReadTimer() { return pc::clock::ReadCounts(); }
host::clock::CountStamp ReadTimerStamp() { return pc::clock::ReadCountStamp(); }

int32_t StartIntervalTimer() {
  host::RegisterShutdownStep(RestoreIntervalTimer);
  int32_t overhead_counts = kOverheadSearchStart;
  for (int pair = 0; pair < kOverheadPairs; ++pair) {
    const uint32_t a = ReadTimer();
    const uint32_t b = ReadTimer();
    const auto d = static_cast<int32_t>(b - a);
    if (d < overhead_counts) overhead_counts = d;
  }
  return overhead_counts;
}

double ElapsedMs(uint32_t start, uint32_t stop, int32_t overhead_counts) {
  const uint32_t counts = stop - (start + static_cast<uint32_t>(overhead_counts));
  if (counts >= kHalfRange) return 0.0;
  return counts * kMsPerSecond / host::clock::kCountsPerSecond;
}

uint64_t ElapsedNs(const host::clock::CountStamp& start, const host::clock::CountStamp& stop,
                   int32_t overhead_counts) {
  constexpr double kNsPerSecond = 1e9;
  if (!start.has_ns || !stop.has_ns) return std::llround(ElapsedMs(start.counts, stop.counts, overhead_counts) * kNsPerSecond / kMsPerSecond);
  const auto overhead_ns = static_cast<uint64_t>(std::llround(overhead_counts * kNsPerSecond / host::clock::kCountsPerSecond));
  const uint64_t ns = stop.ns - start.ns;
  return stop.ns < start.ns || ns < overhead_ns ? 0 : ns - overhead_ns;
}

}  // namespace measure
