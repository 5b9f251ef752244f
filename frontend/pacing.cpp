/*
 * Holds a caller to the retrace rate by sleeping on the steady clock.
 */
#include "frontend/pacing.h"

#include <thread>

namespace frontend {

void WaitForRetrace(RetraceClock& clock) {
  const auto now = std::chrono::steady_clock::now();
  const auto due = clock.last + kRetracePeriod;
  if (due > now) {
    std::this_thread::sleep_until(due);
    // The due time, not the wake-up time, so oversleeping does not add up.
    clock.last = due;
  } else {
    clock.last = now;
  }
}

}  // namespace frontend
