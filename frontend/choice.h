#pragma once
// Where the program is shown, chosen from facts of the machine alone, so
// that every rule can be tried without a terminal. Auto: a window when a
// graphical display is reachable; else the terminal when standard input and
// output are one with a usable TERM; else, for a person at the keys, the
// controlling terminal (/dev/tty); else headless. A person's run with
// nothing to show it on ends at once, saying why and what to do, rather
// than running unseen.
#include <cstdint>
#include <optional>
#include <string>

#include "frontend/display_kind.h"

namespace frontend {

// Who the run is for: a script (unattended with +, or keys from --keys)
// can run unseen; a person cannot.
enum class Audience : uint8_t { Script, Person };

struct HostFacts {
  bool input_is_terminal = false;
  bool output_is_terminal = false;
  std::optional<std::string> term;    // TERM, when set
  bool controlling_terminal = false;  // /dev/tty opens
};

enum class Place : uint8_t { Terminal, ControllingTerminal, Headless, Nowhere };

// Why TERM cannot draw the screen ("TERM is dumb", "TERM is not set");
// empty when it can.
std::string TermProblem(const std::optional<std::string>& term);

// Where the text of the program goes once no window is to be had, for
// Auto and for --display=terminal (which never goes headless).
Place TextPlace(const HostFacts& facts, frontend::DisplayKind kind, Audience audience);

// The line for Nowhere: why each place failed and what to do.
// window_reason: why no window opened ("" when none was tried).
std::string NowhereReason(const HostFacts& facts, frontend::DisplayKind kind, const std::string& window_reason);

}  // namespace frontend
