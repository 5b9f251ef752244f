#include "host/clock.h"

#include <time.h>

namespace host::clock {

namespace {

// Whole counts since an arbitrary origin, wrapping modulo 2^32 as the PC's
// tick word and chip count do together; integer arithmetic in thousandths
// of a count keeps a reading cheap and steady.
uint32_t CountsOf(const timespec& ts) {
  constexpr uint64_t kMilliCountsPerSecond = 1193181667;
  const uint64_t milli_counts = static_cast<uint64_t>(ts.tv_sec) * kMilliCountsPerSecond +
                                static_cast<uint64_t>(ts.tv_nsec) * kMilliCountsPerSecond / 1000000000ULL;
  return static_cast<uint32_t>(milli_counts / 1000);
}

}  // namespace

uint32_t RealCounts() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return CountsOf(ts);
}

CountStamp RealCountStamp() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &ts);
  return {CountsOf(ts), static_cast<uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<uint64_t>(ts.tv_nsec), true};
}

DateTime LocalNow() {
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

int64_t RealMonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void RealSleepMs(int ms) {
  if (ms <= 0) return;
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace host::clock
