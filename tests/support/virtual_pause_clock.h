#pragma once
// For tests that run the measurement in-process: while one of these lives,
// the run's waits take no time (the reads are still timed for real).
#include "host/clock.h"

namespace testsupport {

class VirtualPauseClock {
 public:
  VirtualPauseClock() { host::clock::SetPauseClock(host::clock::PauseClock::Virtual); }
  ~VirtualPauseClock() { host::clock::SetPauseClock(host::clock::PauseClock::Real); }
  VirtualPauseClock(const VirtualPauseClock&) = delete;
  VirtualPauseClock& operator=(const VirtualPauseClock&) = delete;
};

}  // namespace testsupport
