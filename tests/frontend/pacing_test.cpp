#include "frontend/pacing.h"

#include <gtest/gtest.h>

namespace {

using frontend::Pacing;

// A showing goes at once the first time, then at most every interval unless
// forced; the wait until the next is what is left of the interval.
TEST(Pacing, FirstAtOnceThenEveryIntervalUnlessForced) {
  struct Case {
    const char* name;
    bool shown_before;
    int64_t now_ms;
    bool force;
    bool allowed;
    int64_t ms_until_allowed;
  };
  const Case cases[] = {
      {"the first", false, 1000, false, true, 0},
      {"too soon", true, 1000 + 32, false, false, 1},
      {"too soon, forced", true, 1000 + 32, true, true, 1},
      {"the interval gone", true, 1000 + 33, false, true, 0},
      {"long after", true, 90000, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pacing pacing{33};
    if (c.shown_before) frontend::NoteShown(pacing, 1000);
    EXPECT_EQ(frontend::PaceAllows(pacing, c.now_ms, c.force), c.allowed);
    EXPECT_EQ(frontend::MsUntilAllowed(pacing, c.now_ms), c.ms_until_allowed);
  }
}

// A retrace wait is due a period after the one before; one that comes
// later than that starts the count anew from now, rather than catching up.
TEST(RetraceClock, AWaitThatComesLateStartsTheCountAnew) {
  frontend::RetraceClock clock;
  const auto before = std::chrono::steady_clock::now();
  frontend::NoteRetrace(clock, before - std::chrono::seconds(1));
  frontend::WaitForRetrace(clock);
  EXPECT_GE(clock.last, before);

  const auto noted = clock.last;
  frontend::WaitForRetrace(clock);
  // Never sooner than a period on, however busy the machine.
  EXPECT_GE(clock.last, noted + frontend::kRetracePeriod);
  EXPECT_GE(std::chrono::steady_clock::now(), noted + frontend::kRetracePeriod);
}

}  // namespace
