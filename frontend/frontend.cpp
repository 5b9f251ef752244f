// Opening the front-end that frontend/choice chooses.
#include "frontend/frontend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "frontend/choice.h"
#include "frontend/snap.h"
#include "pc/display.h"

namespace frontend {

namespace {
const FrontEnd* active = nullptr;
bool stopped = false;
// Why the window gave way to the terminal: said once more when the terminal
// is given back, since the terminal's own screen covers the first saying.
std::string fallback_note;

bool GraphicalDisplayReachable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// The controlling terminal, opened for reading and writing; -1 when the
// process has none.
int OpenControllingTerminal() { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }

HostFacts FactsOfHost() {
  HostFacts facts;
  facts.input_is_terminal = isatty(STDIN_FILENO);
  facts.output_is_terminal = isatty(STDOUT_FILENO);
  if (const char* term = std::getenv("TERM")) facts.term = term;
  const int fd = OpenControllingTerminal();
  facts.controlling_terminal = fd >= 0;
  if (fd >= 0) ::close(fd);
  return facts;
}

bool TryOpen(const FrontEnd& candidate, std::string& why_not) {
  if (!candidate.open(why_not)) return false;
  active = &candidate;
  pc::display::Link link;
  link.present = candidate.present;
  link.poll = candidate.poll;
  link.wait_retrace = candidate.wait_retrace;
  link.tone = candidate.tone;
  link.before_key_wait = snap::Take;
  link.before_graphics = snap::Take;
  link.real_time = candidate.real_time;
  link.headless = &candidate == &Headless();
  pc::display::Attach(link);
  return true;
}
}  // namespace

bool Start(Kind kind, std::string& why_not, Audience audience) {
  stopped = false;
  if (kind == Kind::Headless) return TryOpen(Headless(), why_not);
  if (kind == Kind::Window) return TryOpen(Window(), why_not);
  std::string window_reason;
  if (kind == Kind::Auto && GraphicalDisplayReachable()) {
    if (TryOpen(Window(), window_reason)) return true;
  } else if (kind == Kind::Auto) {
    window_reason = "DISPLAY and WAYLAND_DISPLAY are not set";
  }
  const HostFacts facts = FactsOfHost();
  const Place place = TextPlace(facts, kind, audience);
  // A window that could not open is told of when the terminal takes over.
  const bool window_failed = kind == Kind::Auto && GraphicalDisplayReachable();
  if (window_failed && (place == Place::Terminal || place == Place::ControllingTerminal)) {
    fallback_note = "ratebox: no window (" + window_reason + "); using the terminal\n";
    std::fputs(fallback_note.c_str(), stderr);
  }
  switch (place) {
    case Place::Terminal: return TryOpen(Terminal(), why_not);
    case Place::ControllingTerminal: {
      const int fd = OpenControllingTerminal();
      if (fd < 0) break;
      UseTerminalDevice(fd);
      return TryOpen(Terminal(), why_not);
    }
    case Place::Headless: return TryOpen(Headless(), why_not);
    case Place::Nowhere: break;
  }
  why_not = NowhereReason(facts, kind, window_reason);
  return false;
}

const FrontEnd& Active() { return active != nullptr ? *active : Headless(); }

bool IsHeadless() { return &Active() == &Headless(); }

void Stop() {
  if (stopped || active == nullptr) return;
  stopped = true;
  active->close();
  if (!fallback_note.empty()) std::fputs(fallback_note.c_str(), stderr);
}

}  // namespace frontend
