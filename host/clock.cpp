#include "host/clock.h"

#include <time.h>

#include <atomic>

namespace host::clock {

namespace {
// The clock's record: what stands in for the machine's counts and date,
// and the pause clock.
struct ClockState {
  CountSource count_source = nullptr;
  const DateTime* fixed_now = nullptr;
  std::atomic<PauseClock> pause_clock{PauseClock::Real};
  // The virtual clock runs with the real one plus every wait it skipped, so
  // that a loop waiting on something other than SleepMs still ends.
  std::atomic<int64_t> skipped_ms{0};
  std::atomic<uint64_t> real_waits{0};
};
ClockState clock_state;

// Whole counts since an arbitrary origin, wrapping modulo 2^32 as the PC's
// tick word and chip count do together; integer arithmetic in thousandths
// of a count keeps a reading cheap and steady.
uint32_t CountsOf(const timespec& ts) {
  constexpr uint64_t kMilliCountsPerSecond = 1193181667;
  const uint64_t milli_counts = static_cast<uint64_t>(ts.tv_sec) * kMilliCountsPerSecond +
                                static_cast<uint64_t>(ts.tv_nsec) * kMilliCountsPerSecond / 1000000000ULL;
  return static_cast<uint32_t>(milli_counts / 1000);
}

uint32_t MonotonicCounts() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return CountsOf(ts);
}
}  // namespace

uint32_t ReadCounts() { return clock_state.count_source != nullptr ? clock_state.count_source() : MonotonicCounts(); }
void SetCountSource(CountSource source) { clock_state.count_source = source; }

CountStamp ReadCountStamp() {
  if (clock_state.count_source != nullptr) return {clock_state.count_source(), 0, false};
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return {CountsOf(ts), static_cast<uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<uint64_t>(ts.tv_nsec), true};
}

DateTime Now() {
  if (clock_state.fixed_now != nullptr) return *clock_state.fixed_now;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  DateTime now;
  now.year = local.tm_year + 1900;
  now.month = local.tm_mon + 1;
  now.day = local.tm_mday;
  now.day_of_week = local.tm_wday;
  now.hour = local.tm_hour;
  now.minute = local.tm_min;
  now.second = local.tm_sec;
  now.hundredths = static_cast<int>(ts.tv_nsec / 10000000);
  return now;
}

void SetFixedNow(const DateTime* fixed) { clock_state.fixed_now = fixed; }

int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000 + clock_state.skipped_ms.load();
}

void SleepMs(int ms) {
  if (ms <= 0) return;
  if (clock_state.pause_clock.load() == PauseClock::Virtual) {
    clock_state.skipped_ms += ms;
    return;
  }
  NoteRealWait();
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

void SetPauseClock(PauseClock clock) { clock_state.pause_clock = clock; }
PauseClock CurrentPauseClock() { return clock_state.pause_clock.load(); }

uint64_t RealWaitsMade() { return clock_state.real_waits.load(); }
void NoteRealWait() { ++clock_state.real_waits; }

}  // namespace host::clock
