#pragma once
// The changes the program makes to its settings, each named for what it
// changes: the menu, the command line and the run's set-up call these and
// write no member themselves, so that what a field may hold (a list of at
// most 26 letters, a comment of at most 50 characters, the passes of every
// drive kept with the menu's text of them) is kept in one place.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "settings/run_settings.h"

namespace settings {

// Drives: the list in test order and each entry's letter and number.
void ClearDriveList(TestSettings& settings);
bool AddDrive(TestSettings& settings, char letter);  // false: the list is full
void DropLastDrive(TestSettings& settings);
void ChooseDrives(TestSettings& settings, const std::string& letters);
// The j-th drive of the list (from 0): its passes and its comment (cut to
// the longest a comment may be).
void SetDrivePasses(TestSettings& settings, size_t index, int32_t passes);
void SetDriveComment(TestSettings& settings, size_t index, const std::string& comment);
// What a drive's record brings back: a small drive's lowered passes and the
// comment tagged for its saved picture.
void KeepMeasuredDrive(TestSettings& settings, size_t index, const TestDrive& measured);

// Passes: chosen at the menu (every drive, shown in the mode tag, in place
// of --passes), given by --passes for the whole run, and laid on every
// drive once the run is set up.
void ChooseMenuPasses(TestSettings& settings, int32_t passes);
void SetPassesOfRun(TestSettings& settings, int32_t passes);
void ApplyPassesOfRun(TestSettings& settings);

void SetStatistic(TestSettings& settings, PassStatistic statistic);
void SetReadMode(TestSettings& settings, ReadMode mode);
void ToggleReadMode(TestSettings& settings);
void SetLivePassPoints(TestSettings& settings);
void SetUnattended(TestSettings& settings);
void Quit(TestSettings& settings);

// The log: on with a file name, or off. The name is kept as given: a
// path longer than the field names its file whole, and a cut one another.
void ChooseLog(TestSettings& settings, bool on, const std::string& file_name);
void StopLogging(TestSettings& settings);

// What the menu says when it next comes back, read once.
void SetMenuNotice(TestSettings& settings, const std::string& notice);
std::string TakeMenuNotice(TestSettings& settings);

// The program's start: the command line applies at the first menu entry,
// every drive has --passes (or 1) and the mode is repeat.
void StartProgram(TestSettings& settings);
void LeaveFirstMenuEntry(TestSettings& settings);
// Each test run starts without drives, log, dots or unattended flag.
void ResetForRun(TestSettings& settings);
void ClearAnimationHistory(TestSettings& settings);
// The busy animation's last kinds, newest last, as a run's screen chose them
// (app::RunScreen::AnimationHistory), so that the next drives choose others.
void KeepAnimationHistory(TestSettings& settings, const std::array<uint8_t, 5>& kinds);

}  // namespace settings
