// Where the program is shown, from the machine's facts: every rule of the
// choice as a row, without a terminal.
#include "frontend/choice.h"

#include <gtest/gtest.h>

namespace {

using frontend::Audience;
using frontend::HostFacts;
using frontend::Place;
using frontend::DisplayKind;

// Each host is four facts: whether input is a terminal, whether output is one, TERM, and whether
// there is a controlling terminal. A row adds the display asked for and who is watching, and names
// the place TextPlace must answer. Who is watching settles what a missing terminal means: under
// Auto a detached person gets Nowhere, a detached script Headless.
TEST(FrontEndChoice, EachRuleOfTheChoice) {
  const HostFacts on_terminal{true, true, "xterm-256color", true};
  const HostFacts piped_out{true, false, "xterm-256color", true};   // ratebox | tee x
  const HostFacts piped_in{false, true, "screen", true};            // echo | ratebox
  // TERM names a usable type here, so this host's answers come from the missing terminals alone.
  const HostFacts detached{false, false, "xterm", false};           // a service, a test runner
  const HostFacts dumb{true, true, "dumb", true};
  // nullopt is a TERM that is not there at all, kept apart from one with a value because
  // NowhereReason words the two differently.
  const HostFacts unset{true, true, std::nullopt, true};
  const HostFacts empty{true, true, "", true};
  const struct {
    HostFacts facts;
    DisplayKind kind;
    Audience audience;
    Place place;
    const char* what;
  } cases[] = {
      {on_terminal, DisplayKind::Auto, Audience::Person, Place::Terminal, "a terminal"},
      {on_terminal, DisplayKind::Auto, Audience::Script, Place::Terminal, "keys typed into a terminal"},
      {piped_out, DisplayKind::Auto, Audience::Person, Place::ControllingTerminal, "output piped"},
      {piped_in, DisplayKind::Auto, Audience::Person, Place::ControllingTerminal, "input piped"},
      {piped_out, DisplayKind::Auto, Audience::Script, Place::Headless, "a script's output piped"},
      {detached, DisplayKind::Auto, Audience::Person, Place::Nowhere, "nothing to show it on"},
      {detached, DisplayKind::Auto, Audience::Script, Place::Headless, "a script unseen"},
      {dumb, DisplayKind::Auto, Audience::Person, Place::Nowhere, "TERM=dumb"},
      {unset, DisplayKind::Auto, Audience::Person, Place::Nowhere, "TERM unset"},
      {empty, DisplayKind::Auto, Audience::Person, Place::Nowhere, "TERM empty"},
      {dumb, DisplayKind::Auto, Audience::Script, Place::Headless, "a script on TERM=dumb"},
      {dumb, DisplayKind::Terminal, Audience::Script, Place::Nowhere, "--display=terminal on TERM=dumb"},
      {piped_out, DisplayKind::Terminal, Audience::Script, Place::ControllingTerminal, "--display=terminal piped"},
      {detached, DisplayKind::Terminal, Audience::Script, Place::Nowhere, "--display=terminal, none"},
  };
  // Asking for the terminal outright takes away a script's Headless fallback: piped_out changes
  // from Headless to ControllingTerminal, and dumb from Headless to Nowhere.
  for (const auto& c : cases) EXPECT_EQ(frontend::TextPlace(c.facts, c.kind, c.audience), c.place) << c.what;
}

// The reason is checked piece by piece: a fixed opening, the parts that depend on the host, and
// the advice common to the three rows.
TEST(FrontEndChoice, NothingToShowItOnSaysWhyAndWhatToDo) {
  const HostFacts dumb{true, true, "dumb", true};
  const HostFacts unset{true, true, std::nullopt, true};
  const HostFacts detached{false, false, "xterm", false};
  const struct {
    // A reference is enough, since the hosts above outlive the table.
    const HostFacts& facts;
    std::string window_reason;
    std::vector<std::string> parts;
  } cases[] = {
      {dumb, "DISPLAY and WAYLAND_DISPLAY are not set",
       {"no window (DISPLAY and WAYLAND_DISPLAY are not set)", "TERM is dumb", "set TERM to the terminal's type"}},
      {unset, "", {"TERM is not set", "TERM=xterm-256color"}},
      {detached, "cannot open display :9",
       {"no window (cannot open display :9)", "no controlling terminal", "run it in a terminal"}},
  };
  for (const auto& c : cases) {
    const std::string line = frontend::NowhereReason(c.facts, DisplayKind::Auto, c.window_reason);
    // Position 0 means the line opens with these words, not just contains them.
    EXPECT_EQ(line.find("nothing to show the screen on: "), 0u) << line;
    for (const std::string& part : c.parts) EXPECT_NE(line.find(part), std::string::npos) << part << ": " << line;
    EXPECT_NE(line.find("or run it unattended with + or --keys"), std::string::npos) << line;
  }
  EXPECT_EQ(frontend::TermProblem(std::string("linux")), "");
}

}  // namespace
