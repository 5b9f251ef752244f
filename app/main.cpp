// Ratebox: the drive transfer-rate test.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/comparison_run.h"
#include "app/program.h"
#include "app/program_end.h"
#include "app/run_configuration.h"
#include "app/startup_checks.h"
#include "frontend/frontend.h"
#include "host/clock.h"
#include "host/disk.h"
#include "pc/keyboard.h"
#include "app/platform_options.h"
#include "pc/virtual_pc.h"
#include "host/shutdown.h"
#include "host/version.h"
#include "pc/machine_clock.h"

namespace {
// What goes to standard output and ends the program there: exit code 0, or
// 1 with the reason on standard error when it could not be written.
int PrintAndEnd(const std::string& text) {
  const std::string problem = host::WriteStandardOutput(text);
  if (problem.empty()) return 0;
  std::fprintf(stderr, "ratebox: %s\n", problem.c_str());
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const app::OptionsParse parsed = app::ParseOptions(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "ratebox: %s\n", parsed.error.c_str());
    return 1;
  }
  const app::PlatformOptions& options = parsed.options;
  if (options.help) return PrintAndEnd(app::UsageText());
  if (options.version) return PrintAndEnd(std::string(host::VersionLine()) + "\n");
  // A comparison reads files alone: no drive is opened, nothing is shown.
  if (!options.compare_files.empty()) return app::RunToTheEnd([&options] { return app::RunComparison(options); });
  const pc::keys::ScriptParse script = pc::keys::ParseKeyScript(options.keys);
  if (!script.error.empty()) {
    std::fprintf(stderr, "ratebox: %s\n", script.error.c_str());
    return 1;
  }

  std::vector<host::disk::DriveEntry> table;
  if (options.drives.empty()) {
    table = host::disk::DiscoverDrives();
  } else {
    for (const app::DriveOption& drive : options.drives)
      table.push_back(host::disk::OpenDrive(drive.letter, drive.path));
  }
  host::disk::SetDriveTable(std::move(table));
  if (options.list_drives) return PrintAndEnd(host::disk::DescribeDriveTable());
  if (const std::string refusal = app::StartUpRefusal(options); !refusal.empty()) {
    std::fprintf(stderr, "ratebox: %s\n", refusal.c_str());
    return 1;
  }

  // A bad command line is refused before anything is shown.
  const app::RunConfiguration configuration{options, app::CommandLine(options.command_tail)};
  if (const app::ParseResult& split = configuration.command_line.SplitResult(); split.error != app::ParseError::None) {
    std::fprintf(stderr, "%s\n", app::ParseErrorText(split).c_str());
    return 1;
  }
  pc::clock::SetPauseClock(options.pause_clock);
  pc::ConnectPrinter(options.printer);
  pc::keyboard::SetScript(script.keys);
  // Every end decided inside the run comes back here. The front-end lives
  // past it: the end's shutdown chain snaps its last screen and closes it.
  // The program's records live here too, for the chain's steps that use them.
  std::unique_ptr<frontend::FrontEnd> front_end;
  app::Program program(std::move(configuration));
  return app::RunToTheEnd([&program, &front_end] { return app::RunProgram(program, front_end); });
}
