#pragma once
// The model drive in this process: a test drive whose every read takes the
// model's time on the test's clocks. The interval timer's test counts move
// on by it, and so does the waits' clock (a wait of that length, which the
// virtual pause clock skips at once), so that both the timed reads and
// what is timed against MonotonicMs (the time left) see the drive's time
// and nothing of the machine's. Its reads are counted from 0 as they come.
#include <cstdint>
#include <memory>

#include "host/clock.h"
#include "tests/support/latency_model.h"
#include "tests/support/test_drive.h"
#include "pc/machine_clock.h"

namespace testsupport {

// Makes drive's reads follow the model from its next read on (with the
// virtual pause clock set: on the real one its waits would be slept).
inline void FollowModel(TestDrive& drive, const LatencyModel& model) {
  struct Made {
    uint64_t reads = 0;
    uint64_t us_not_waited = 0;   // the waits' clock moves in whole ms
  };
  auto made = std::make_shared<Made>();
  drive.cost_ms = [model, made](uint64_t, uint32_t count) {
    const uint64_t us = ModelReadUs(model, made->reads++, count);
    made->us_not_waited += us;
    pc::clock::SleepMs(static_cast<int>(made->us_not_waited / 1000));
    made->us_not_waited %= 1000;
    return static_cast<double>(us) / 1000.0;
  };
}

}  // namespace testsupport
