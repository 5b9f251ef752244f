/*
 * Reads time from the system in three forms: wrapping 32-bit counts, a local calendar date and
 * plain milliseconds. A replacement source can stand in for the counts and a fixed date for the
 * calendar; MonotonicMs and SleepMs use the system's clock whatever is set.
 */
#include "platform/clock.h"

#include <time.h>

#include <cmath>

namespace platform::clock {

namespace {
CountSource count_source = nullptr;
// Only the pointer is kept, so the date must outlive its use here; nullptr brings the system's
// date back.
const DateTime* fixed_now = nullptr;

uint32_t MonotonicCounts() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  // Whole counts since an arbitrary origin, wrapping modulo 2^32 as the
  // PC's tick word and chip count do together.
  const long double counts =
      (static_cast<long double>(ts.tv_sec) + static_cast<long double>(ts.tv_nsec) / 1e9L) * kCountsPerSecond;
  // The remainder is taken first, because converting a floating value too large for the integer
  // type is undefined.
  return static_cast<uint32_t>(static_cast<uint64_t>(std::fmod(counts, 4294967296.0L)));
}
}  // namespace

uint32_t ReadCounts() { return count_source != nullptr ? count_source() : MonotonicCounts(); }
void SetCountSource(CountSource source) { count_source = source; }

DateTime Now() {
  if (fixed_now != nullptr) return *fixed_now;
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

void SetFixedNow(const DateTime* fixed) { fixed_now = fixed; }

int64_t MonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void SleepMs(int ms) {
  // A negative time would make nanosleep fail at every call, and the loop below would never end.
  if (ms <= 0) return;
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // A signal ends nanosleep early with the unslept rest written back to ts, so the next call
  // sleeps just that.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace platform::clock
