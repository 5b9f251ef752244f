/*
 * Writes the fields of the settings record it is handed and keeps no state of its own. The letter
 * at position i of the drive list belongs to drives[i]; clearing the list or dropping a letter
 * leaves the entries as they are. Passes are held per drive, as the menu's text and as one value
 * for the whole run: StartProgram lays that value, or 1, on every drive, ChooseMenuPasses
 * overrides it, and ApplyPassesOfRun lays it on the drives again if it still holds.
 */
#include "settings/settings_changes.h"

namespace settings {

void ClearDriveList(TestSettings& settings) { settings.drive_list.clear(); }

bool AddDrive(TestSettings& settings, char letter) {
  if (settings.drive_list.size() >= kMaxDriveList) return false;
  // The list's length before the letter is appended is the new entry's index, and the check above
  // keeps it within the 26 entries. Passes and comment stay as the entry last had them.
  TestDrive& drive = settings.drives[settings.drive_list.size()];
  drive.letter = letter;
  drive.drive_number = static_cast<uint8_t>(letter - 'A');
  settings.drive_list += letter;
  return true;
}

void DropLastDrive(TestSettings& settings) {
  if (!settings.drive_list.empty()) settings.drive_list.pop_back();
}

void ChooseDrives(TestSettings& settings, const std::string& letters) {
  ClearDriveList(settings);
  // Letters past the 26th are dropped without notice, and a repeated letter takes an entry each
  // time.
  for (const char letter : letters) AddDrive(settings, letter);
}

// An index of 26 or more throws std::out_of_range; one beyond the drive list but below 26 is
// accepted.
void SetDrivePasses(TestSettings& settings, size_t index, int32_t passes) { settings.drives.at(index).passes = passes; }

void SetDriveComment(TestSettings& settings, size_t index, const std::string& comment) {
  settings.drives.at(index).comment = Cut(comment, kMaxComment);
}

void KeepMeasuredDrive(TestSettings& settings, size_t index, const TestDrive& measured) {
  TestDrive& drive = settings.drives.at(index);
  drive.passes = measured.passes;
  drive.comment = measured.comment;
}

void ChooseMenuPasses(TestSettings& settings, int32_t passes) {
  for (TestDrive& drive : settings.drives) drive.passes = passes;
  settings.passes_text = std::to_string(passes);
  // Chosen at the menu, after --passes: the later choice is the one that holds.
  settings.passes_of_run = 0;
}

void SetPassesOfRun(TestSettings& settings, int32_t passes) { settings.passes_of_run = passes; }

void ApplyPassesOfRun(TestSettings& settings) {
  // After ChooseMenuPasses the value is 0, so the passes chosen there stay.
  if (settings.passes_of_run <= 0) return;
  for (TestDrive& drive : settings.drives) drive.passes = settings.passes_of_run;
}

void SetStatistic(TestSettings& settings, PassStatistic statistic) { settings.statistic = statistic; }

void SetReadMode(TestSettings& settings, ReadMode mode) { settings.read_mode = mode; }

void ToggleReadMode(TestSettings& settings) {
  settings.read_mode = settings.read_mode == ReadMode::Sequential ? ReadMode::Repeat : ReadMode::Sequential;
}

void SetLivePassPoints(TestSettings& settings) { settings.live_pass_points = true; }

void SetUnattended(TestSettings& settings) { settings.unattended = true; }

void Quit(TestSettings& settings) { settings.quit = true; }

void ChooseLog(TestSettings& settings, bool on, const std::string& file_name) {
  settings.log_on = on;
  settings.log_file_name = file_name;
}

void StopLogging(TestSettings& settings) { settings.log_on = false; }

void SetMenuNotice(TestSettings& settings, const std::string& notice) { settings.menu_notice = notice; }

std::string TakeMenuNotice(TestSettings& settings) {
  std::string notice;
  // The swap leaves the stored notice empty, so a second call returns an empty text.
  notice.swap(settings.menu_notice);
  return notice;
}

void StartProgram(TestSettings& settings) {
  settings.first_menu_entry = true;
  settings.quit = false;
  // --passes is the run's passes, and the menu shows it as their default.
  const int32_t passes = settings.passes_of_run > 0 ? settings.passes_of_run : 1;
  for (TestDrive& drive : settings.drives) drive.passes = passes;
  settings.passes_text = std::to_string(passes);
  settings.read_mode = ReadMode::Repeat;
}

void LeaveFirstMenuEntry(TestSettings& settings) { settings.first_menu_entry = false; }

// The drives' passes, the read mode, the statistic and the log's file name outlast the reset.
void ResetForRun(TestSettings& settings) {
  settings.drive_list.clear();
  settings.live_pass_points = false;
  settings.log_on = false;
  settings.unattended = false;
  for (TestDrive& drive : settings.drives) {
    drive.letter = 0;
    drive.drive_number = 0;
    drive.calibration_sector = 0;
    drive.comment.clear();
  }
}

void ClearAnimationHistory(TestSettings& settings) { settings.animation_history.fill(0); }

void KeepAnimationHistory(TestSettings& settings, const std::array<uint8_t, 5>& kinds) {
  settings.animation_history = kinds;
}

}  // namespace settings
