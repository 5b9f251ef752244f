/*
 * Tries the listed drives again, words a line for each one that still fails, and joins those lines
 * for the menu or for an unattended stop.
 */
#include "app/unopened_drives.h"

#include "app/program_stops.h"
#include "host/disk.h"
#include "pc/text_console.h"

namespace app {

std::vector<std::string> UnopenedDriveLines(const std::string& drive_list) {
  std::vector<std::string> lines;
  for (const char letter : drive_list) {
    host::disk::DriveEntry* entry = host::disk::FindDrive(letter);
    // A letter without a table entry gives no line; only a failed reopening does.
    if (entry == nullptr || host::disk::ReopenDrive(*entry)) continue;
    lines.push_back(host::disk::OpenProblemLine(*entry));
  }
  return lines;
}

std::string UnopenedDrivesNotice(const std::vector<std::string>& lines) {
  std::string notice;
  for (const std::string& line : lines)
    notice += (notice.empty() ? "" : "\r\n") + host::disk::WrappedNotice(line + ".");
  return notice;
}

void StopOnUnopenedDrives(const std::vector<std::string>& lines) {
  pc::con::WriteLn(UnopenedDrivesNotice(lines));
  std::string text;
  // Lines A and B become "A", a newline, then "ratebox: B"; the first gets no prefix here.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\nratebox: ") + line;
  StopUnattendedTest(text.c_str());
}

}  // namespace app
