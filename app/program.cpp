#include "app/program.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/command_line.h"
#include "app/test_run.h"
#include "app/test_settings.h"
#include "console/text_utils.h"
#include "graph/graph_screen.h"
#include "graph/palette.h"
#include "measure/interval_timer.h"
#include "platform/frontend.h"
#include "platform/shutdown.h"
#include "platform/snap.h"
#include "platform/text_console.h"

namespace app {

namespace con = platform::con;

namespace {
// The screen as the program leaves it is caught by the last snap.
void FinalSnap() { platform::snap::Take(); }
void StopFrontEnd() { platform::frontend::Stop(); }
}  // namespace

void StartUp() {
  measure::StartIntervalTimer();
  con::SetTextMode();
  con::ClrScr();
  settings.first_menu_entry = true;
  settings.quit = false;
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  if (!graph::IsVga()) {
    con::WriteLn("Ratebox is designed to only work with VGA video adapters. Sorry.");
    platform::EndProgram(1);
  }
  graph::BlackPalette = graph::Palette{};
  graph::ReadPalette(graph::StartupPalette);
  for (TestDrive& drive : settings.drives) drive.passes = 1;
  settings.passes_text = std::to_string(settings.drives[0].passes);
  settings.read_mode = ReadMode::Repeat;
  // The print-screen key has nothing to print on this platform.
}

void MainLoop() {
  do {
    settings.animation_history.fill(0);
    TestRun();
  } while (!settings.quit && !settings.unattended);
}

void NormalEnd() {
  graph::FadePalette(graph::BlackPalette, 1);
  console::DrawExitScreen();
  console::ShowCursor();
  con::Window(1, 1, 80, 25);
  con::GotoXY(1, 21);
  console::FlushKeyboard();
  graph::FadePalette(graph::StartupPalette, 10);
  platform::EndProgram(0);
}

void RunProgram(const platform::PlatformOptions& options) {
  // A bad command line is refused before anything is shown.
  ParseCommandLine(options.command_tail);
  std::string why_not;
  if (!platform::frontend::Start(options.display, why_not)) {
    std::fprintf(stderr, "ratebox: %s\n", why_not.c_str());
    std::exit(1);
  }
  // Newest first at the end: the snap, then the front-end's restore; the
  // timer's restore is registered later and so runs before both.
  platform::RegisterShutdownStep(StopFrontEnd);
  platform::RegisterShutdownStep(FinalSnap);
  StartUp();
  MainLoop();
  NormalEnd();
}

}  // namespace app
