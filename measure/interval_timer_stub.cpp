// Temporary: the interval timer proper replaces this file.
#include "measure/interval_timer.h"

#include "platform/clock.h"

namespace measure {

int32_t TimerOverhead = 0;
void StartIntervalTimer() {}
uint32_t ReadTimer() { return platform::clock::ReadCounts(); }
double ElapsedMs(uint32_t start, uint32_t stop) {
  return static_cast<double>(stop - start) * 1000.0 / platform::clock::kCountsPerSecond;
}

}  // namespace measure
