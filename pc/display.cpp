#include "pc/display.h"

#include "host/clock.h"
#include "pc/virtual_pc.h"

namespace pc::display {

namespace {
// Unseen, a wait for input is only a wait and nothing else is asked for.
class Unseen final : public Display {
 public:
  void Present(bool) override {}
  void Poll(int timeout_ms) override {
    if (timeout_ms > 0) host::clock::SleepMs(timeout_ms);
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

void Present(bool force) { Attached().Present(force); }
void Poll(int timeout_ms) { Attached().Poll(timeout_ms); }
void WaitRetrace() { Attached().WaitRetrace(); }
void Tone(int frequency_hz, int duration_ms) { Attached().Tone(frequency_hz, duration_ms); }
void Snap() { Attached().Snap(); }

}  // namespace pc::display
