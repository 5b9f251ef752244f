// The pause clock: a virtual wait takes no time but moves the clock the
// waits measure against on; the interval timer's counts stay real.
#include "pc/machine_clock.h"

#include <gtest/gtest.h>

#include "host/clock.h"

namespace {

using host::clock::PauseClock;

// Milliseconds the interval timer counted since `start` (no wrap in a test).
double CountedMs(uint32_t start) {
  return static_cast<uint32_t>(pc::clock::ReadCounts() - start) * 1000.0 / host::clock::kCountsPerSecond;
}

class PauseClockTest : public ::testing::Test {
 protected:
  void TearDown() override { pc::clock::SetPauseClock(PauseClock::Real); }
};

TEST_F(PauseClockTest, VirtualWaitsMoveTheWaitClockOnWhileTheTimerCountsRealTime) {
  pc::clock::SetPauseClock(PauseClock::Virtual);
  const uint32_t counts_start = pc::clock::ReadCounts();
  const int64_t start_ms = pc::clock::MonotonicMs();
  const uint64_t real_waits_before = pc::clock::RealWaitsMade();
  for (int i = 0; i < 180; ++i) pc::clock::SleepMs(20000);  // an hour of waits
  EXPECT_EQ(pc::clock::RealWaitsMade(), real_waits_before);
  const int64_t waited_ms = pc::clock::MonotonicMs() - start_ms;
  EXPECT_GE(waited_ms, 3600000);
  // None of them slept: the timer saw a small part of that hour.
  EXPECT_LT(CountedMs(counts_start), static_cast<double>(waited_ms) / 60);
}

TEST_F(PauseClockTest, BackOnTheRealClockTheWaitClockKeepsItsLeadAndWaitsSleep) {
  pc::clock::SetPauseClock(PauseClock::Virtual);
  pc::clock::SleepMs(5000);
  const int64_t virtual_ms = pc::clock::MonotonicMs();
  pc::clock::SetPauseClock(PauseClock::Real);
  EXPECT_GE(pc::clock::MonotonicMs(), virtual_ms);  // it never runs back
  const uint32_t counts_start = pc::clock::ReadCounts();
  const uint64_t real_waits_before = pc::clock::RealWaitsMade();
  pc::clock::SleepMs(30);
  EXPECT_GE(CountedMs(counts_start), 29.0);
  EXPECT_EQ(pc::clock::RealWaitsMade(), real_waits_before + 1);
}

// The wait the front-ends poll in: none of it real on the virtual clock,
// one real wait of its length on the real one.
TEST_F(PauseClockTest, TheMachinesWaitIsRealOnlyOnTheRealClock) {
  pc::clock::SetPauseClock(PauseClock::Virtual);
  uint64_t real_waits_before = pc::clock::RealWaitsMade();
  int64_t start_ms = pc::clock::MonotonicMs();
  uint32_t counts_start = pc::clock::ReadCounts();
  pc::clock::WaitMs(600000);
  EXPECT_EQ(pc::clock::RealWaitsMade(), real_waits_before);
  EXPECT_GE(pc::clock::MonotonicMs() - start_ms, 600000);
  EXPECT_LT(CountedMs(counts_start), 60000.0) << "ten minutes passed without the timer seeing them";
  pc::clock::SetPauseClock(PauseClock::Real);
  real_waits_before = pc::clock::RealWaitsMade();
  counts_start = pc::clock::ReadCounts();
  pc::clock::WaitMs(20);
  EXPECT_EQ(pc::clock::RealWaitsMade(), real_waits_before + 1);
  EXPECT_GE(CountedMs(counts_start), 19.0);
}

}  // namespace
