/*
 * Decides from plain values where the text goes when no window is to be had, and words the refusal
 * when there is no such place. Both the choice and the wording ask TermProblem first, so the
 * reason given matches the test that failed.
 */
#include "frontend/choice.h"

namespace frontend {

std::string TermProblem(const std::optional<std::string>& term) {
  if (!term || term->empty()) return "TERM is not set";
  if (*term == "dumb") return "TERM is dumb";
  return "";
}

Place TextPlace(const HostFacts& facts, frontend::DisplayKind kind, Audience audience) {
  const bool terminal_asked = kind == frontend::DisplayKind::Terminal;
  // TERM is tested before the descriptors: with TERM=dumb on a real terminal, Auto goes Headless
  // for a script but Nowhere for a person.
  if (!TermProblem(facts.term).empty()) return terminal_asked || audience == Audience::Person ? Place::Nowhere : Place::Headless;
  if (facts.input_is_terminal && facts.output_is_terminal) return Place::Terminal;
  // A script on Auto with its output redirected passes this by and runs headless, even where
  // /dev/tty opens.
  if ((terminal_asked || audience == Audience::Person) && facts.controlling_terminal) return Place::ControllingTerminal;
  return terminal_asked || audience == Audience::Person ? Place::Nowhere : Place::Headless;
}

std::string NowhereReason(const HostFacts& facts, frontend::DisplayKind kind, const std::string& window_reason) {
  std::string why;
  if (kind == frontend::DisplayKind::Auto) why = (window_reason.empty() ? "no window" : "no window (" + window_reason + ")") + ", ";
  const std::string term_problem = TermProblem(facts.term);
  if (!term_problem.empty())
    why += term_problem + ": not a terminal the screen can be drawn on";
  else
    why += "standard input and output are not a terminal and there is no controlling terminal";
  const std::string what_to_do =
      !term_problem.empty()
          ? "set TERM to the terminal's type (for example TERM=xterm-256color)"
          : "run it in a terminal";
  return "nothing to show the screen on: " + why + "; " + what_to_do +
         ", or run it unattended with + or --keys (and --display=headless)";
}

}  // namespace frontend
