#pragma once
// The drives of a run that cannot be opened (no right to read them, gone):
// not a disk error but a fact the user can mend, so Go! says why and the
// menu comes back, and an unattended run ends before anything is measured.
#include <string>
#include <vector>

namespace app {

// One line for each drive of the list (letters) that cannot be opened,
// each tried once more first; empty when every drive opens.
std::vector<std::string> UnopenedDriveLines(const std::string& drive_list);

// Those lines for the menu's notice, each broken to the screen's width.
std::string UnopenedDrivesNotice(const std::vector<std::string>& lines);

// An unattended run with such a drive: the lines on the text screen and on
// standard error, no record, exit code 1.
[[noreturn]] void StopOnUnopenedDrives(const std::vector<std::string>& lines);

}  // namespace app
