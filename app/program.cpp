#include "app/program.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <ctime>
#include <memory>

#include "app/output_wiring.h"
#include "app/program_stops.h"
#include "app/run_sequence.h"
#include "console/text_utils.h"
#include "graph/graph_actions.h"
#include "graph/graph_screen.h"
#include "graph/palette.h"
#include "measure/interval_timer.h"
#include "measure/measure_context.h"
#include "frontend/frontend.h"
#include "host/shutdown.h"
#include "frontend/snap.h"
#include "pc/display.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "settings/settings_changes.h"

namespace app {

namespace con = pc::con;

namespace {
// The screen as the program leaves it is caught by the last snap.
void FinalSnap() { pc::display::Snap(); }
void StopFrontEnd() { frontend::Stop(); }
// The stop line stays on the text screen; headless runs show no screen, so
// it goes to standard error too.
void ShowStopLine(const char* line) {
  TextScreenForStop();
  con::WriteLn(line);
  if (frontend::IsHeadless()) std::fprintf(stderr, "%s\n", line);
}

// A "+" among the command line's plain words: the run will be unattended.
bool UnattendedAsked(const CommandLine& command_line) {
  for (const std::string& word : command_line.PlainWords())
    if (!word.empty() && word[0] == '+') return true;
  return false;
}
}  // namespace

void ShowStopLinesOnScreen() { host::SetStopLineWriter(ShowStopLine); }

measure::RunClock StartUp(Program& program) {
  const int32_t overhead_counts = measure::StartIntervalTimer();
  con::SetTextMode();
  con::ClrScr();
  settings::StartProgram(program.settings);
  program.palettes = graph::ShownPalettes();
  // The print-screen key has nothing to print on this platform.
  return measure::ProgramClock(overhead_counts);
}

void MainLoop(Program& program, const measure::RunClock& clock) {
  do {
    settings::ClearAnimationHistory(program.settings);
    TestRun(program, clock);
  } while (!program.settings.quit && !program.settings.unattended);
}

int NormalEnd(const Program& program) {
  graph::FadePalette(program.palettes.black, 1);
  console::DrawExitScreen();
  console::ShowCursor();
  con::Window(1, 1, pc::kTextColumns, pc::kTextRows);
  con::GotoXY(1, 21);
  console::FlushKeyboard();
  graph::FadePalette(program.palettes.startup, 10);
  return program.outcome.exit_code;
}

int RunProgram(Program& program, std::unique_ptr<frontend::FrontEnd>& front_end) {
  const RunConfiguration& configuration = program.configuration;
  const PlatformOptions& options = configuration.platform;
  settings::SetStatistic(program.settings, options.statistic);
  settings::SetPassesOfRun(program.settings, options.passes);
  std::string why_not;
  // A person at the keys needs a screen; a script can run unseen.
  const frontend::Audience audience = UnattendedAsked(configuration.command_line) || options.keys_given
                                          ? frontend::Audience::Script
                                          : frontend::Audience::Person;
  front_end = frontend::Start(options.display, why_not, audience);
  if (front_end == nullptr) {
    std::fprintf(stderr, "ratebox: %s\n", why_not.c_str());
    return 1;
  }
  frontend::SetSnapDirectory(front_end->snaps, options.snap_directory);
  // Newest first at the end: the snap, then the front-end's restore, then
  // the summary lines on the terminal given back; the timer's restore is
  // registered later and so runs before them all.
  ShowStopLinesOnScreen();
  host::RegisterShutdownStep([&program] { PrintSummaryLines(program.outcome, program.configuration.platform.json_file); });
  host::RegisterShutdownStep(StopFrontEnd);
  host::RegisterShutdownStep(FinalSnap);
  const measure::RunClock clock = StartUp(program);
  MainLoop(program, clock);
  return NormalEnd(program);
}

}  // namespace app
