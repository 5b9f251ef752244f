// Opening the front-end that frontend/choice chooses.
#include "frontend/frontend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "frontend/display_environment.h"

namespace frontend {

namespace {
// The controlling terminal, opened for reading and writing; -1 when the
// process has none.
int OpenControllingTerminal() { return ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }

HostFacts FactsOfHost() {
  HostFacts facts;
  facts.input_is_terminal = isatty(STDIN_FILENO);
  facts.output_is_terminal = isatty(STDOUT_FILENO);
  if (const char* term = std::getenv("TERM")) facts.term = term;
  // Opened only to learn whether it can be, and closed at once; Start opens it again if that place
  // is chosen.
  const int fd = OpenControllingTerminal();
  facts.controlling_terminal = fd >= 0;
  if (fd >= 0) ::close(fd);
  return facts;
}

// Attaches only after Open succeeds, so a failed candidate is destroyed without having been the
// PC's display. The raw pointer stays good because returning moves the ownership, not the object.
std::unique_ptr<FrontEnd> TryOpen(std::unique_ptr<FrontEnd> candidate, std::string& why_not) {
  if (!candidate->Open(why_not)) return nullptr;
  pc::display::Attach(candidate.get());
  return candidate;
}
}  // namespace

FrontEnd::~FrontEnd() {
  // The test keeps a front-end that never opened, or was since replaced, from detaching another
  // one.
  if (&pc::display::Attached() == this) pc::display::Attach(nullptr);
}

void FrontEnd::Close() {
  if (closed_) return;
  // Set before GiveBack, so that a Close reached again from within it returns at once.
  closed_ = true;
  GiveBack();
  if (!closing_note.empty()) std::fputs(closing_note.c_str(), stderr);
}

std::unique_ptr<FrontEnd> Start(Kind kind, std::string& why_not, Audience audience) {
  if (kind == Kind::Headless) return TryOpen(MakeHeadless(), why_not);
  if (kind == Kind::Window) return TryOpen(MakeWindow(), why_not);
  std::string window_reason;
  // True for Auto alone, so a terminal asked for by name tries no window and prints no note.
  const bool display_named = kind == Kind::Auto && GraphicalDisplayNamed();
  if (display_named) {
    if (auto window = TryOpen(MakeWindow(), window_reason)) return window;
  } else if (kind == Kind::Auto) {
    window_reason = "DISPLAY and WAYLAND_DISPLAY are not set";
  }
  const HostFacts facts = FactsOfHost();
  std::unique_ptr<FrontEnd> terminal;
  switch (TextPlace(facts, kind, audience)) {
    case Place::Terminal: terminal = MakeTerminal(); break;
    case Place::ControllingTerminal: {
      const int fd = OpenControllingTerminal();
      if (fd >= 0) terminal = MakeTerminalOn(fd);
      break;
    }
    case Place::Headless: return TryOpen(MakeHeadless(), why_not);
    case Place::Nowhere: break;
  }
  // Reached with no terminal either from Nowhere or when the second opening of /dev/tty failed.
  if (terminal == nullptr) {
    why_not = NowhereReason(facts, kind, window_reason);
    return nullptr;
  }
  if (!display_named) return TryOpen(std::move(terminal), why_not);
  // Said once more when the terminal is given back, since the terminal's
  // own screen covers the first saying.
  const std::string note = "ratebox: no window (" + window_reason + "); using the terminal\n";
  std::fputs(note.c_str(), stderr);
  terminal = TryOpen(std::move(terminal), why_not);
  // Given only to a terminal that opened; a failed one leaves the note said just once, above.
  if (terminal) terminal->closing_note = note;
  return terminal;
}

bool IsHeadless() { return pc::display::Attached().Headless(); }

void Stop() { pc::display::Attached().Close(); }

}  // namespace frontend
