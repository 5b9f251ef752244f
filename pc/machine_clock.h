#pragma once
// The machine's clock (the virtual PC's `clock`): the interval timer's
// counts, the date and time, and the milliseconds that waits pass on. Each
// stands on Linux's real clock (host/clock) unless a test replaces it.
#include <cstdint>

#include "host/clock.h"

namespace pc::clock {

uint32_t ReadCounts();
void SetCountSource(host::clock::CountSource source);  // nullptr: the real clock
// One reading with the nanoseconds its counts were made from; a count
// source a test set gives its counts alone.
host::clock::CountStamp ReadCountStamp();

host::clock::DateTime Now();
void SetFixedNow(const host::clock::DateTime* fixed);  // nullptr: the local clock

// Milliseconds for waits and pacing: the real monotonic clock plus every
// wait the virtual pause clock skipped.
int64_t MonotonicMs();
void SleepMs(int ms);

void SetPauseClock(host::clock::PauseClock clock);
host::clock::PauseClock CurrentPauseClock();

// How many waits have passed on the real clock since the program started:
// every SleepMs that slept and every other wait that let real time go by
// (NoteRealWait), so that a test on the virtual clock can see none was made.
uint64_t RealWaitsMade();
void NoteRealWait();

// Waits for timeout_ms, cut short by an ending signal (which stops the
// program); on the virtual pause clock it takes no time.
void WaitMs(int timeout_ms);

}  // namespace pc::clock
