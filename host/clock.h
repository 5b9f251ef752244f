#pragma once
// Time sources: the interval timer's counts, the local date and time, and
// the clock that waits pass on. Each can be replaced by a test.
#include <cstdint>

namespace host::clock {

// 1,193,181.667 counts per second, as the PC's timer chip counts.
constexpr double kCountsPerSecond = 1193181.667;

// A monotonic clock read as 32-bit counts, wrapping modulo 2^32.
uint32_t ReadCounts();
using CountSource = uint32_t (*)();
void SetCountSource(CountSource source);  // nullptr: the real clock

// One reading of the same clock: its counts and the nanoseconds they were
// made from, so that an interval can be had at either grain from the same
// two readings. A count source a test set gives its counts alone (no ns).
struct CountStamp {
  uint32_t counts = 0;
  uint64_t ns = 0;
  bool has_ns = false;
};
CountStamp ReadCountStamp();

struct DateTime {
  int year = 1980, month = 1, day = 1;
  int day_of_week = 2;   // 0 = Sunday
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};
DateTime Now();
void SetFixedNow(const DateTime* fixed);  // nullptr: the local clock

// Milliseconds of a monotonic clock, for waits and pacing.
int64_t MonotonicMs();
void SleepMs(int ms);

// What the waits pass on. Real: a wait sleeps. Virtual: a wait takes no
// time; it moves MonotonicMs on by its length at once, so that everything
// timed against MonotonicMs (pauses, scripted keys) keeps its order. The
// interval timer's counts stay real either way, so a timed read is still
// a real measurement.
enum class PauseClock : uint8_t { Real, Virtual };
void SetPauseClock(PauseClock clock);
PauseClock CurrentPauseClock();

// How many waits have passed on the real clock since the program started:
// every SleepMs that slept and every other wait that let real time go by
// (NoteRealWait), so that a test on the virtual clock can see none was made.
uint64_t RealWaitsMade();
void NoteRealWait();

}  // namespace host::clock
