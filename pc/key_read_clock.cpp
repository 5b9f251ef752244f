/*
 * Work time is the clock's time since the last key read, less the finished waits summed in
 * showing_ms and less the part of a wait still open.
 */
#include "pc/key_read_clock.h"

#include <algorithm>

#include "host/clock.h"
#include "pc/virtual_pc.h"
#include "pc/machine_clock.h"

namespace pc::key_read_clock {

namespace {
KeyReadClock& Clock() { return machine.key_read_clock; }

// The part since the last key read of the outermost wait going on.
int64_t OpenWaitMs() {
  if (Clock().showing_depth == 0) return 0;
  // A key read inside the wait has already restarted the count, so the part before it must not be
  // subtracted.
  return pc::clock::MonotonicMs() - std::max(Clock().open_wait_start_ms, Clock().last_read_ms);
}
}  // namespace

void NoteKeyRead() {
  Clock().last_read_ms = pc::clock::MonotonicMs();
  Clock().showing_ms = 0;
}

int64_t WorkSinceKeyReadMs() {
  return pc::clock::MonotonicMs() - Clock().last_read_ms - Clock().showing_ms - OpenWaitMs();
}

ShowingWait::ShowingWait() {
  if (Clock().showing_depth++ == 0) Clock().open_wait_start_ms = pc::clock::MonotonicMs();
}

ShowingWait::~ShowingWait() {
  // Measured before the decrement, because OpenWaitMs gives 0 once the depth is 0.
  const int64_t wait_ms = OpenWaitMs();
  if (--Clock().showing_depth == 0) Clock().showing_ms += wait_ms;
}

}  // namespace pc::key_read_clock
