// Choosing the front-end. Auto: the window when a graphical display is
// reachable, else the terminal when standard input and output are one, else
// headless.
#include "frontend/frontend.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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

bool OnATerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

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

bool Start(Kind kind, std::string& why_not) {
  stopped = false;
  switch (kind) {
    case Kind::Headless: return TryOpen(Headless(), why_not);
    case Kind::Terminal: return TryOpen(Terminal(), why_not);
    case Kind::Window: return TryOpen(Window(), why_not);
    case Kind::Auto: break;
  }
  if (GraphicalDisplayReachable()) {
    std::string window_reason;
    if (TryOpen(Window(), window_reason)) return true;
    if (OnATerminal()) {
      fallback_note = "ratebox: no window (" + window_reason + "); using the terminal\n";
      std::fputs(fallback_note.c_str(), stderr);
      return TryOpen(Terminal(), why_not);
    }
  }
  if (OnATerminal()) return TryOpen(Terminal(), why_not);
  return TryOpen(Headless(), why_not);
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
