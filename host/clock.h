#pragma once
// What Linux gives for time: the monotonic clock read as the PC's timer
// chip counts, the local date and time, milliseconds and sleeps. All of it
// real and stateless; the machine's clock over it, which a test can replace
// and which waits pass on, is the virtual PC's (pc/machine_clock).
#include <cstdint>

namespace host::clock {

// 1,193,181.667 counts per second, as the PC's timer chip counts.
constexpr double kCountsPerSecond = 1193181.667;

// A monotonic clock read as 32-bit counts, wrapping modulo 2^32.
uint32_t RealCounts();
using CountSource = uint32_t (*)();

// One reading of the same clock: its counts and the nanoseconds they were
// made from, so that an interval can be had at either grain from the same
// two readings. A count source a test set gives its counts alone (no ns).
struct CountStamp {
  uint32_t counts = 0;
  uint64_t ns = 0;
  bool has_ns = false;
};
CountStamp RealCountStamp();

struct DateTime {
  int year = 1980, month = 1, day = 1;
  int day_of_week = 2;   // 0 = Sunday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};
DateTime LocalNow();

// Milliseconds of the monotonic clock, and a sleep on it.
int64_t RealMonotonicMs();
void RealSleepMs(int ms);

// What the waits pass on. Real: a wait sleeps. Virtual: a wait takes no
// time; it moves the machine's milliseconds on by its length at once, so
// that everything timed against them (pauses, scripted keys) keeps its
// order. The interval timer's counts stay real either way, so a timed read
// is still a real measurement.
enum class PauseClock : uint8_t { Real, Virtual };

}  // namespace host::clock
