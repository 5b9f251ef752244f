// Choosing the front-end. Auto: the window when a graphical display is
// reachable, else the terminal when standard input and output are one, else
// headless.
#include "frontend/frontend.h"

#include <unistd.h>

#include <cstdio>

#include "frontend/display_environment.h"

namespace frontend {

namespace {
bool OnATerminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

std::unique_ptr<FrontEnd> TryOpen(std::unique_ptr<FrontEnd> candidate, std::string& why_not) {
  if (!candidate->Open(why_not)) return nullptr;
  pc::display::Attach(candidate.get());
  return candidate;
}
}  // namespace

FrontEnd::~FrontEnd() {
  if (&pc::display::Attached() == this) pc::display::Attach(nullptr);
}

void FrontEnd::Close() {
  if (closed_) return;
  closed_ = true;
  GiveBack();
  if (!closing_note.empty()) std::fputs(closing_note.c_str(), stderr);
}

std::unique_ptr<FrontEnd> Start(Kind kind, std::string& why_not) {
  switch (kind) {
    case Kind::Headless: return TryOpen(MakeHeadless(), why_not);
    case Kind::Terminal: return TryOpen(MakeTerminal(), why_not);
    case Kind::Window: return TryOpen(MakeWindow(), why_not);
    case Kind::Auto: break;
  }
  if (GraphicalDisplayNamed()) {
    std::string window_reason;
    if (auto window = TryOpen(MakeWindow(), window_reason)) return window;
    if (OnATerminal()) {
      // Said once more when the terminal is given back, since the
      // terminal's own screen covers the first saying.
      const std::string note = "ratebox: no window (" + window_reason + "); using the terminal\n";
      std::fputs(note.c_str(), stderr);
      auto terminal = TryOpen(MakeTerminal(), why_not);
      if (terminal) terminal->closing_note = note;
      return terminal;
    }
  }
  if (OnATerminal()) return TryOpen(MakeTerminal(), why_not);
  return TryOpen(MakeHeadless(), why_not);
}

bool IsHeadless() { return pc::display::Attached().Headless(); }

void Stop() { pc::display::Attached().Close(); }

}  // namespace frontend
