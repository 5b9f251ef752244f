/*
 * Checks the drives in the order they were given, then the snap folder, and returns the first
 * refusal it meets, so a second problem shows up only once the first is mended.
 */
#include "app/startup_checks.h"

#include "host/files.h"
#include "host/write_check.h"

namespace app {

namespace {
std::string DriveRefusal(const DriveOption& drive) {
  const std::string named = drive.letter_given ? std::string("--drive=") + drive.letter + ":" + drive.path
                                               : "--drive=" + drive.path + " (" + drive.letter + ":)";
  const std::string why = host::files::DriveFileRefusal(drive.path);
  return why.empty() ? why : named + ": " + why;
}

std::string SnapRefusal(const std::string& folder) {
  // No folder name means nothing is made or checked.
  if (folder.empty()) return {};
  const std::string named = "--snap=" + folder;
  if (const std::string why = host::files::MakeFolders(folder); !why.empty()) return named + ": " + why;
  if (host::files::CheckFolderTakesFiles(folder) != host::files::kOk) return named + ": the folder cannot take files";
  return {};
}
}  // namespace

std::string StartUpRefusal(const PlatformOptions& options) {
  for (const DriveOption& drive : options.drives)
    if (std::string why = DriveRefusal(drive); !why.empty()) return why;
  return SnapRefusal(options.snap_directory);
}

}  // namespace app
