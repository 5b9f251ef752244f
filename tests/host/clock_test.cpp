// The pause clock: a virtual wait takes no time but moves the clock the
// waits measure against on; the interval timer's counts stay real.
#include "host/clock.h"

#include <gtest/gtest.h>

#include "host/clock.h"

namespace {

using host::clock::PauseClock;

// Milliseconds the interval timer counted since `start` (no wrap in a test).
double CountedMs(uint32_t start) {
  return static_cast<uint32_t>(host::clock::ReadCounts() - start) * 1000.0 / host::clock::kCountsPerSecond;
}

class PauseClockTest : public ::testing::Test {
 protected:
  void TearDown() override { host::clock::SetPauseClock(PauseClock::Real); }
};

TEST_F(PauseClockTest, VirtualWaitsMoveTheWaitClockOnWhileTheTimerCountsRealTime) {
  host::clock::SetPauseClock(PauseClock::Virtual);
  const uint32_t counts_start = host::clock::ReadCounts();
  const int64_t start_ms = host::clock::MonotonicMs();
  const uint64_t real_waits_before = host::clock::RealWaitsMade();
  for (int i = 0; i < 180; ++i) host::clock::SleepMs(20000);  // an hour of waits
  EXPECT_EQ(host::clock::RealWaitsMade(), real_waits_before);
  const int64_t waited_ms = host::clock::MonotonicMs() - start_ms;
  EXPECT_GE(waited_ms, 3600000);
  // None of them slept: the timer saw a small part of that hour.
  EXPECT_LT(CountedMs(counts_start), static_cast<double>(waited_ms) / 60);
}

TEST_F(PauseClockTest, BackOnTheRealClockTheWaitClockKeepsItsLeadAndWaitsSleep) {
  host::clock::SetPauseClock(PauseClock::Virtual);
  host::clock::SleepMs(5000);
  const int64_t virtual_ms = host::clock::MonotonicMs();
  host::clock::SetPauseClock(PauseClock::Real);
  EXPECT_GE(host::clock::MonotonicMs(), virtual_ms);  // it never runs back
  const uint32_t counts_start = host::clock::ReadCounts();
  const uint64_t real_waits_before = host::clock::RealWaitsMade();
  host::clock::SleepMs(30);
  EXPECT_GE(CountedMs(counts_start), 29.0);
  EXPECT_EQ(host::clock::RealWaitsMade(), real_waits_before + 1);
}

}  // namespace
