#include "pc/display.h"

#include "host/clock.h"

namespace pc::display {

namespace {
// Unseen, a wait for input is only a wait.
void WaitUnseen(int timeout_ms) {
  if (timeout_ms > 0) host::clock::SleepMs(timeout_ms);
}
constexpr Link kUnseen{nullptr, WaitUnseen, nullptr, nullptr, nullptr, false, true, nullptr};
Link attached = kUnseen;
}  // namespace

void Attach(const Link& link) { attached = link; }
const Link& Attached() { return attached; }

void Present(bool force) {
  if (attached.present) attached.present(force);
}
void Poll(int timeout_ms) {
  if (attached.poll) attached.poll(timeout_ms);
}
void WaitRetrace() {
  if (attached.wait_retrace) attached.wait_retrace();
}
void Tone(int frequency_hz, int duration_ms) {
  if (attached.tone) attached.tone(frequency_hz, duration_ms);
}
void BeforeKeyWait() {
  if (attached.before_key_wait) attached.before_key_wait();
}
void BeforeGraphics() {
  if (attached.before_graphics) attached.before_graphics();
}

}  // namespace pc::display
