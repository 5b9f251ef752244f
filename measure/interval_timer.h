#pragma once
// The fine interval timer: readings are 32-bit counts of the PC timer
// chip's input clock (1,193,181.667 per second), wrapping modulo 2^32.
#include <cstdint>

namespace measure {

// Sets the timer up, registers its restore in the shutdown chain and
// returns the cost of taking a reading, in counts: the smallest difference
// of back-to-back readings (the run's clock carries it to every timed read).
int32_t StartIntervalTimer();

uint32_t ReadTimer();

// Milliseconds from start to stop, less the overhead of a reading; never
// negative.
double ElapsedMs(uint32_t start, uint32_t stop, int32_t overhead_counts);

}  // namespace measure
