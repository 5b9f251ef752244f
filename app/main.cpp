// Ratebox: the drive transfer-rate test.
#include <cstdio>
#include <string>
#include <vector>

#include "app/program.h"
#include "platform/disk.h"
#include "platform/keyboard.h"
#include "platform/options.h"
#include "platform/snap.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const platform::OptionsParse parsed = platform::ParseOptions(arguments);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "ratebox: %s\n", parsed.error.c_str());
    return 1;
  }
  const platform::PlatformOptions& options = parsed.options;
  if (options.help) {
    std::fputs(platform::UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("Ratebox %s\n", RATEBOX_VERSION);
    return 0;
  }
  const platform::keys::ScriptParse script = platform::keys::ParseKeyScript(options.keys);
  if (!script.error.empty()) {
    std::fprintf(stderr, "ratebox: %s\n", script.error.c_str());
    return 1;
  }

  std::vector<platform::disk::DriveEntry> table;
  if (options.drives.empty()) {
    table = platform::disk::DiscoverDrives();
  } else {
    for (const platform::DriveOption& drive : options.drives)
      table.push_back(platform::disk::OpenDrive(drive.letter, drive.path));
  }
  platform::disk::SetDriveTable(std::move(table));
  if (options.list_drives) {
    std::fputs(platform::disk::DescribeDriveTable().c_str(), stdout);
    return 0;
  }

  platform::SetRunOptions(options);
  platform::keyboard::SetScript(script.keys);
  platform::snap::SetDirectory(options.snap_directory);
  app::RunProgram(options);
}
