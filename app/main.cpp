// Ratebox: the drive transfer-rate test.
#include <cstdio>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/startup_checks.h"
#include "host/disk.h"
#include "pc/keyboard.h"
#include "host/options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const host::OptionsParse parsed = host::ParseOptions(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "ratebox: %s\n", parsed.error.c_str());
    return 1;
  }
  const host::PlatformOptions& options = parsed.options;
  if (options.help) {
    std::fputs(host::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("Ratebox %s\n", RATEBOX_VERSION);
    return 0;
  }
  const pc::keys::ScriptParse script = pc::keys::ParseKeyScript(options.keys);
  if (!script.error.empty()) {
    std::fprintf(stderr, "ratebox: %s\n", script.error.c_str());
    return 1;
  }

  std::vector<host::disk::DriveEntry> table;
  if (options.drives.empty()) {
    table = host::disk::DiscoverDrives();
  } else {
    for (const host::DriveOption& drive : options.drives)
      table.push_back(host::disk::OpenDrive(drive.letter, drive.path));
  }
  host::disk::SetDriveTable(std::move(table));
  if (options.list_drives) {
    std::fputs(host::disk::DescribeDriveTable().c_str(), stdout);
    return 0;
  }
  if (const std::string refusal = app::StartUpRefusal(options); !refusal.empty()) {
    std::fprintf(stderr, "ratebox: %s\n", refusal.c_str());
    return 1;
  }

  host::SetRunOptions(options);
  pc::keyboard::SetScript(script.keys);
  app::RunProgram(options);
}
