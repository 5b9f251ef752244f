// The headless front-end shows nothing; its keys come from the key script.
// Cosmetic waits take no time; the measurement's own waits stay real. An
// ending signal stops the program from its waits, as on the other
// front-ends.
#include <unistd.h>

#include "frontend/frontend.h"
#include "frontend/progress_title.h"
#include "host/clock.h"
#include "host/stop_signals.h"

namespace frontend {

namespace {
progress::Shown status;  // the progress line on standard error

void WriteStatus(const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = write(STDERR_FILENO, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) return;
    done += static_cast<size_t>(wrote);
  }
}

bool OpenHeadless(std::string&) {
  host::stop_signals::Install();
  status = progress::Shown{host::Progress().generation};
  return true;
}
// Nothing is shown but the progress line, and that only where standard
// error is a terminal, so a log of standard error keeps its lines clean.
void PresentNothing(bool) {
  host::stop_signals::StopIfDue();
  if (progress::TakeChange(status, host::Progress(), host::clock::MonotonicMs()) && isatty(STDERR_FILENO))
    WriteStatus(progress::StatusLine(status, host::Progress().text));
}
void PollHeadless(int timeout_ms) { host::stop_signals::WaitMs(timeout_ms); }
void NoRetrace() { host::stop_signals::StopIfDue(); }
void NoTone(int, int) {}
void CloseHeadless() {
  if (status.showing && isatty(STDERR_FILENO)) WriteStatus(progress::StatusLine(status, ""));
  host::stop_signals::Uninstall();
}

const FrontEnd kHeadless{"headless", OpenHeadless, PresentNothing, PollHeadless,
                         NoRetrace, NoTone, CloseHeadless, false};
}  // namespace

const FrontEnd& Headless() { return kHeadless; }

}  // namespace frontend
