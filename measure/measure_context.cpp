/*
 * Ties a run's timing to the interval timer and the console's delay, and hands each interval on
 * with the overhead its own clock carries.
 */
#include "measure/measure_context.h"

#include "measure/interval_timer.h"
#include "pc/text_console.h"

namespace measure {

RunClock ProgramClock(int32_t overhead_counts) { return {ReadTimer, pc::con::Delay, overhead_counts, ReadTimerStamp}; }

double MeasureContext::ElapsedMs(uint32_t start, uint32_t stop) const {
  // Qualified, since the bare name would find this two-argument member instead.
  return measure::ElapsedMs(start, stop, clock.overhead_counts);
}

uint64_t MeasureContext::ElapsedNs(const host::clock::CountStamp& start, const host::clock::CountStamp& stop) const {
  return measure::ElapsedNs(start, stop, clock.overhead_counts);
}

}  // namespace measure
