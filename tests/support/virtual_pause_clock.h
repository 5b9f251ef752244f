#pragma once
// For tests that run the measurement in-process: while one of these lives,
// the run's waits take no time (the reads are still timed for real), and it
// counts the waits that passed on the real clock all the same.
#include <cstdint>

#include "host/clock.h"
#include "pc/machine_clock.h"

namespace testsupport {

class VirtualPauseClock {
 public:
  VirtualPauseClock() : real_waits_before_(pc::clock::RealWaitsMade()) {
    pc::clock::SetPauseClock(host::clock::PauseClock::Virtual);
  }
  ~VirtualPauseClock() { pc::clock::SetPauseClock(host::clock::PauseClock::Real); }
  VirtualPauseClock(const VirtualPauseClock&) = delete;
  VirtualPauseClock& operator=(const VirtualPauseClock&) = delete;

  // The waits made on the real clock since this clock was set.
  uint64_t RealWaits() const { return pc::clock::RealWaitsMade() - real_waits_before_; }

 private:
  uint64_t real_waits_before_;
};

}  // namespace testsupport
