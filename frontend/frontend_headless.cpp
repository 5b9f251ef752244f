// The headless front-end shows nothing; its keys come from the key script.
// Cosmetic waits take no time; the measurement's own waits stay real. An
// ending signal ends the program from its waits, as on the other
// front-ends.
#include "frontend/frontend.h"
#include "host/stop_signals.h"

namespace frontend {

namespace {
bool OpenHeadless(std::string&) {
  host::stop_signals::Install();
  return true;
}
void PresentNothing(bool) { host::stop_signals::EndIfPending(); }
void PollHeadless(int timeout_ms) { host::stop_signals::WaitMs(timeout_ms); }
void NoRetrace() { host::stop_signals::EndIfPending(); }
void NoTone(int, int) {}
void CloseHeadless() { host::stop_signals::Uninstall(); }

const FrontEnd kHeadless{"headless", OpenHeadless, PresentNothing, PollHeadless,
                         NoRetrace, NoTone, CloseHeadless, false};
}  // namespace

const FrontEnd& Headless() { return kHeadless; }

}  // namespace frontend
