#pragma once
// The machine's clock as a record, part of the virtual PC: what a test puts
// in place of the timer chip's counts and of the date, and the clock that
// waits pass on with what it skipped and how many waits were real.
#include <cstdint>

#include "host/clock.h"

namespace pc {

struct MachineClock {
  host::clock::CountSource count_source = nullptr;  // nullptr: the real counts
  const host::clock::DateTime* fixed_now = nullptr;  // nullptr: the local date and time
  host::clock::PauseClock pause_clock = host::clock::PauseClock::Real;
  // The virtual clock runs with the real one plus every wait it skipped, so
  // that a loop waiting on something other than SleepMs still ends.
  int64_t skipped_ms = 0;
  uint64_t real_waits = 0;
};

}  // namespace pc
