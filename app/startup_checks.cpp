#include "app/startup_checks.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/files.h"
#include "host/write_check.h"

namespace app {

namespace {
std::string DriveRefusal(const host::DriveOption& drive) {
  const std::string named = drive.letter_given ? std::string("--drive=") + drive.letter + ":" + drive.path
                                               : "--drive=" + drive.path + " (" + drive.letter + ":)";
  struct stat st {};
  if (::stat(drive.path.c_str(), &st) != 0) return named + ": " + std::strerror(errno);
  if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) return named + ": not a block device or an image file";
  return {};
}

std::string SnapRefusal(const std::string& folder) {
  if (folder.empty()) return {};
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string named = "--snap=" + folder;
  if (error) return named + ": " + error.message();
  if (host::files::CheckFolderTakesFiles(folder) != host::files::kOk) return named + ": the folder cannot take files";
  return {};
}
}  // namespace

std::string StartUpRefusal(const host::PlatformOptions& options) {
  for (const host::DriveOption& drive : options.drives)
    if (std::string why = DriveRefusal(drive); !why.empty()) return why;
  return SnapRefusal(options.snap_directory);
}

}  // namespace app
