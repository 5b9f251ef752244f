// The interval timer over a count source the test sets: the overhead search,
// milliseconds from counts, back-to-back readings and the 32-bit wrap.
#include "measure/interval_timer.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "host/clock.h"
#include "measure/calibration.h"
#include "measure/measure_context.h"
#include "pc/machine_clock.h"

namespace measure {
namespace {

// A count source that steps by the next of a few fixed amounts per reading.
uint32_t counts_now = 0;
const uint32_t* steps = nullptr;
size_t step_count = 1;
size_t step_at = 0;

uint32_t SteppingSource() {
  const uint32_t reading = counts_now;
  counts_now += steps[step_at++ % step_count];
  return reading;
}

class IntervalTimer : public ::testing::Test {
 protected:
  void TearDown() override { pc::clock::SetCountSource(nullptr); }
  static void UseSteps(const uint32_t* amounts, size_t count, uint32_t start) {
    steps = amounts;
    step_count = count;
    step_at = 0;
    counts_now = start;
    pc::clock::SetCountSource(SteppingSource);
  }
};

TEST_F(IntervalTimer, OverheadIsTheSmallestBackToBackDifference) {
  static constexpr uint32_t kSteps[] = {9, 14, 11, 6, 12, 25, 7, 13, 8};  // odd: each falls between a pair
  UseSteps(kSteps, std::size(kSteps), 0xFFFFF000u);  // the search crosses the wrap as well
  EXPECT_EQ(StartIntervalTimer(), 6);
}

TEST_F(IntervalTimer, OverheadOfASlowSourceStopsAtTheSearchStart) {
  static constexpr uint32_t kSteps[] = {50000};
  UseSteps(kSteps, 1, 0);
  EXPECT_EQ(StartIntervalTimer(), 32767);
}

TEST_F(IntervalTimer, ReadTimerGivesTheClocksCounts) {
  static constexpr uint32_t kSteps[] = {3};
  UseSteps(kSteps, 1, 4000);
  EXPECT_EQ(ReadTimer(), 4000u);
  EXPECT_EQ(ReadTimer(), 4003u);
}

TEST_F(IntervalTimer, MillisecondsLessTheOverheadAndNeverNegative) {
  constexpr int32_t kOverhead = 10;
  struct Case {
    uint32_t start;
    uint32_t stop;
    double ms;
  };
  const Case cases[] = {
      {1000, 1000 + 10 + 1193182, 1000.0},                   // one second
      {0xFFFFFF00u, 0xFFFFFF00u + 10 + 1193182, 1000.0},     // across the wrap
      {0xFFFFFFFFu, 10 + 1193181, 1000.0},                   // stop just past 0
      {1000, 1000 + 10 + 1193, 1193.0 * 1000 / 1193181.667},  // about 1 ms
      {1000, 1010, 0.0},                                     // exactly the overhead
      {1000, 1005, 0.0},                                     // quicker than the overhead
      {1000, 1000, 0.0},
      {5, 3, 0.0},                                           // stop before start (wrapped back)
      {1000, 1000 + 10 + 2147483647u, 2147483647.0 * 1000 / 1193181.667},  // the longest interval
  };
  for (const Case& c : cases) {
    const double ms = ElapsedMs(c.start, c.stop, kOverhead);
    EXPECT_GE(ms, 0.0) << c.start << " " << c.stop;
    EXPECT_NEAR(ms, c.ms, 1e-3) << c.start << " " << c.stop;
  }
}

// Nanoseconds from the same two readings whose counts make the ms, less
// the same overhead: from their own ns where the clock gives them, from the
// counts where a test's source gives counts alone.
TEST_F(IntervalTimer, NanosecondsFromTheSameReadingsLessTheSameOverhead) {
  using host::clock::CountStamp;
  constexpr int32_t kOverhead = 10;   // 8,381 ns
  struct Case {
    CountStamp start, stop;
    uint64_t ns;
  };
  const Case cases[] = {
      {{1000, 5'000'000, true}, {1030, 5'025'000, true}, 25'000 - 8'381},
      {{1000, 5'000'000, true}, {1005, 5'004'000, true}, 0},          // quicker than the overhead
      {{1000, 5'000'000, true}, {1000, 4'999'000, true}, 0},          // stop before start
      {{1000, 0, false}, {1000 + 10 + 1193, 0, false}, 999'848},      // counts alone: 1,193 of them
      {{1000, 5'000'000, true}, {1000 + 10 + 1193, 0, false}, 999'848},
  };
  for (const Case& c : cases) EXPECT_EQ(ElapsedNs(c.start, c.stop, kOverhead), c.ns) << c.start.ns << " " << c.stop.ns;

  pc::clock::SetCountSource(nullptr);
  const CountStamp a = ReadTimerStamp();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const CountStamp b = ReadTimerStamp();
  ASSERT_TRUE(a.has_ns && b.has_ns);
  // The two grains of one interval agree within a count.
  EXPECT_NEAR(static_cast<double>(ElapsedNs(a, b, 0)) / 1e6, ElapsedMs(a.counts, b.counts, 0), 0.000839);
}

TEST_F(IntervalTimer, BackToBackReadingsOfTheRealClockGiveAboutZero) {
  pc::clock::SetCountSource(nullptr);
  const int32_t overhead = StartIntervalTimer();
  EXPECT_GE(overhead, 0);
  EXPECT_LT(overhead, 32767) << "the clock should be read far quicker than 27 ms";
  for (int pair = 0; pair < 1000; ++pair) {
    const uint32_t a = ReadTimer();
    const uint32_t b = ReadTimer();
    const double ms = ElapsedMs(a, b, overhead);
    ASSERT_GE(ms, 0.0);
    ASSERT_LT(ms, 1000.0) << "not a wrapped negative difference";
  }
}

// The cost of a reading travels with the run's clock: the program's clock
// carries what start-up measured, every timed read of a run takes it off,
// and a read quicker than a reading still takes one count.
TEST_F(IntervalTimer, TheRunsClockTakesTheCostOfAReadingOffEveryTimedRead) {
  static constexpr uint32_t kSteps[] = {7};
  UseSteps(kSteps, 1, 0);
  const RunClock program_clock = ProgramClock(StartIntervalTimer());
  EXPECT_EQ(program_clock.overhead_counts, 7);
  const MeasureContext context(program_clock);
  EXPECT_NEAR(context.ElapsedMs(1000, 1000 + 7 + 1193182), 1000.0, 1e-3);
  EXPECT_EQ(TimedReadMs(context, 1000, 1003), kOneCountMs) << "quicker than a reading";
  EXPECT_EQ(MeasureContext(ProgramClock()).ElapsedMs(1000, 1007), 7 * kOneCountMs) << "a clock that costs nothing";
}

// The counts run at the timer chip's rate: a real sleep of 100 ms is at
// least 100 ms and not a thousand times that.
TEST_F(IntervalTimer, RealClockCountsAtTheChipsRate) {
  pc::clock::SetCountSource(nullptr);
  const uint32_t start = ReadTimer();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double ms = ElapsedMs(start, ReadTimer(), 0);
  EXPECT_GE(ms, 99.9);
  EXPECT_LT(ms, 10000.0);
}

}  // namespace
}  // namespace measure
