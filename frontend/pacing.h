#pragma once
// How the front-ends pace what they send: a frame, a picture or a title at
// most every so often unless one is asked for now, so a growing graph does
// not flood a slow link; and the VGA's 70 Hz retrace, kept by the clock
// where the display gives no sync of its own to wait for.
#include <chrono>
#include <cstdint>

namespace frontend {

// At most one showing every interval_ms, unless forced.
struct Pacing {
  int64_t interval_ms = 0;
  int64_t shown_ms = 0;
  bool shown_once = false;
};

inline bool PaceAllows(const Pacing& pacing, int64_t now_ms, bool force) {
  return force || !pacing.shown_once || now_ms - pacing.shown_ms >= pacing.interval_ms;
}
inline void NoteShown(Pacing& pacing, int64_t now_ms) {
  pacing.shown_ms = now_ms;
  pacing.shown_once = true;
}
// How long until a showing may go unforced; 0 when it may go now.
inline int64_t MsUntilAllowed(const Pacing& pacing, int64_t now_ms) {
  if (PaceAllows(pacing, now_ms, false)) return 0;
  return pacing.shown_ms + pacing.interval_ms - now_ms;
}

constexpr auto kRetracePeriod = std::chrono::microseconds(1000000 / 70);  // the VGA's 70 Hz

struct RetraceClock {
  std::chrono::steady_clock::time_point last{};  // the last retrace
};

// A retrace the display itself waited for, or the start of the count.
inline void NoteRetrace(RetraceClock& clock, std::chrono::steady_clock::time_point when) { clock.last = when; }
// Waits until a period after the last retrace and notes it; a wait that
// comes later than that returns at once and starts the count anew.
void WaitForRetrace(RetraceClock& clock);

}  // namespace frontend
