#include "pc/display.h"

#include "host/clock.h"
#include "pc/key_read_clock.h"
#include "pc/virtual_pc.h"
#include "pc/machine_clock.h"

namespace pc::display {

namespace {
// Unseen, a wait for input is only a wait and nothing else is asked for.
class Unseen final : public Display {
 public:
  void Present(bool) override {}
  void Poll(int timeout_ms) override {
    if (timeout_ms > 0) pc::clock::SleepMs(timeout_ms);
  }
  void WaitRetrace() override {}
  void Tone(int, int) override {}
  void Close() override {}
  bool RealTime() const override { return false; }
  bool Headless() const override { return true; }
};

Display& UnseenDisplay() {
  static Unseen unseen;  // keeps nothing: every call does the same
  return unseen;
}
}  // namespace

void Attach(Display* display) { machine.display = display; }
Display& Attached() { return machine.display != nullptr ? *machine.display : UnseenDisplay(); }

// Showing, sounding and snapping are the display's time, not the program's
// work; a poll is a wait of whoever called it.
void Present(bool force) {
  const key_read_clock::ShowingWait showing;
  Attached().Present(force);
}
void Poll(int timeout_ms) { Attached().Poll(timeout_ms); }
void WaitRetrace() {
  const key_read_clock::ShowingWait showing;
  Attached().WaitRetrace();
}
void Tone(int frequency_hz, int duration_ms) {
  const key_read_clock::ShowingWait showing;
  Attached().Tone(frequency_hz, duration_ms);
}
void Snap() {
  const key_read_clock::ShowingWait showing;
  Attached().Snap();
}

}  // namespace pc::display
