#pragma once
// The fine interval timer: readings are 32-bit counts of the PC timer
// chip's input clock (1,193,181.667 per second), wrapping modulo 2^32.
#include <cstdint>

#include "host/clock.h"

namespace measure {

// Sets the timer up, registers its restore in the shutdown chain and
// returns the cost of taking a reading, in counts: the smallest difference
// of back-to-back readings (the run's clock carries it to every timed read).
int32_t StartIntervalTimer();

uint32_t ReadTimer();
// One reading with the nanoseconds its counts were made from, where the
// clock has them.
host::clock::CountStamp ReadTimerStamp();

// Milliseconds from start to stop, less the overhead of a reading; never
// negative.
double ElapsedMs(uint32_t start, uint32_t stop, int32_t overhead_counts);

// Nanoseconds from start to stop, less the same overhead, never negative:
// from the readings' own nanoseconds where both have them, else from their
// counts (whole counts of 838 ns).
uint64_t ElapsedNs(const host::clock::CountStamp& start, const host::clock::CountStamp& stop,
                   int32_t overhead_counts);

}  // namespace measure
