// The headless front-end shows nothing; its keys come from the key script.
// Cosmetic waits take no time; the measurement's own waits stay real.
#include "host/clock.h"
#include "frontend/frontend.h"

namespace frontend {

namespace {
bool OpenHeadless(std::string&) { return true; }
void PresentNothing(bool) {}
void PollHeadless(int timeout_ms) {
  if (timeout_ms > 0) host::clock::SleepMs(timeout_ms);
}
void NoRetrace() {}
void NoTone(int, int) {}
void CloseHeadless() {}

const FrontEnd kHeadless{"headless", OpenHeadless, PresentNothing, PollHeadless,
                         NoRetrace, NoTone, CloseHeadless, false};
}  // namespace

const FrontEnd& Headless() { return kHeadless; }

}  // namespace frontend
