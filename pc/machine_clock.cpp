/*
 * Counts and dates come from a replacement in the machine's record if one is set, otherwise from
 * the host's clock. A wait either passes in real time and is counted, or on the virtual clock only
 * adds to skipped_ms. MonotonicMs includes that sum, so a loop running to a deadline sees a
 * skipped wait as time gone by.
 */
#include "pc/machine_clock.h"

#include "host/stop_signals.h"
#include "pc/virtual_pc.h"

namespace pc::clock {

namespace {
MachineClock& Clock() { return machine.clock; }
bool Virtual() { return Clock().pause_clock == host::clock::PauseClock::Virtual; }
}  // namespace

uint32_t ReadCounts() { return Clock().count_source != nullptr ? Clock().count_source() : host::clock::RealCounts(); }
void SetCountSource(host::clock::CountSource source) { Clock().count_source = source; }
host::clock::CountStamp ReadCountStamp() {
  if (Clock().count_source != nullptr) return {Clock().count_source(), 0, false};
  return host::clock::RealCountStamp();
}

host::clock::DateTime Now() { return Clock().fixed_now != nullptr ? *Clock().fixed_now : host::clock::LocalNow(); }
// Keeps the pointer and not a copy, so the date must live as long as Now may read it.
void SetFixedNow(const host::clock::DateTime* fixed) { Clock().fixed_now = fixed; }

int64_t MonotonicMs() { return host::clock::RealMonotonicMs() + Clock().skipped_ms; }

void SleepMs(int ms) {
  if (ms <= 0) return;
  if (Virtual()) {
    Clock().skipped_ms += ms;
    return;
  }
  NoteRealWait();
  host::clock::RealSleepMs(ms);
}

void SetPauseClock(host::clock::PauseClock clock) { Clock().pause_clock = clock; }
host::clock::PauseClock CurrentPauseClock() { return Clock().pause_clock; }

uint64_t RealWaitsMade() { return Clock().real_waits; }
void NoteRealWait() { ++Clock().real_waits; }

void WaitMs(int timeout_ms) {
  if (Virtual()) {
    // A wait that takes no time still lets a signal that came end the run.
    host::stop_signals::StopIfDue();
    SleepMs(timeout_ms);
    host::stop_signals::StopIfDue();
    return;
  }
  // A timeout of 0 lets no time pass, so it does not count as a real wait.
  if (timeout_ms > 0) NoteRealWait();
  host::stop_signals::WaitMs(timeout_ms);
}

}  // namespace pc::clock
