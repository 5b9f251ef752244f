#pragma once
// What a run is timed with. The clock and the pause are given to the run:
// the clock its timed reads are read on and the pause that follows every
// timed read or read pair of the calibration and the measurement. The stop
// key, looked for in that pause, and the read buffer are the run's own. The program's runs take
// the interval timer and the console's delay (which waits on the pause
// clock main chose); a test gives a clock it advances and a pause it sees.
#include <cstdint>

#include "host/clock.h"

#include "measure/read_buffer.h"
#include "measure/stop_key.h"

namespace measure {

using TimerReading = uint32_t (*)();
using PauseFunction = void (*)(int ms);
using StampReading = host::clock::CountStamp (*)();

struct RunClock {
  TimerReading read_timer = nullptr;
  PauseFunction pause_ms = nullptr;
  // What taking a reading costs, in counts: taken off every interval.
  int32_t overhead_counts = 0;
  // The program's clock reads its stamps, the counts with the nanoseconds
  // they were made from; none: the counts alone.
  StampReading read_stamp = nullptr;
};

// The interval timer, the cost of its reading (as StartIntervalTimer
// measured it) and the console's delay.
RunClock ProgramClock(int32_t overhead_counts = 0);

struct MeasureContext {
  explicit MeasureContext(const RunClock& given) : clock(given) {}
  uint32_t ReadTimer() const { return clock.read_timer(); }
  host::clock::CountStamp ReadStamp() const {
    return clock.read_stamp != nullptr ? clock.read_stamp() : host::clock::CountStamp{clock.read_timer(), 0, false};
  }
  void Pause(int ms) const { clock.pause_ms(ms); }
  // Milliseconds between two readings of the clock, less a reading's cost.
  double ElapsedMs(uint32_t start, uint32_t stop) const;
  // The same interval in ns, from the same two readings' stamps.
  uint64_t ElapsedNs(const host::clock::CountStamp& start, const host::clock::CountStamp& stop) const;

  RunClock clock;
  StopKey stop;
  ReadBuffer buffer;  // what the run's reads land in, taken as it starts
};

}  // namespace measure
