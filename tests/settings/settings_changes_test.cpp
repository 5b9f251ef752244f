// The settings' own changes: the drive list and its entries, the passes
// chosen at the menu against --passes, the notice read once, and what a
// new run or the program's start leaves.
#include "settings/settings_changes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SettingsChanges, TheDriveListTakesAtMost26LettersEachWithItsEntry) {
  settings::TestSettings s;
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (const char letter : alphabet) EXPECT_TRUE(settings::AddDrive(s, letter)) << letter;
  EXPECT_FALSE(settings::AddDrive(s, 'C'));
  EXPECT_EQ(s.drive_list, alphabet);
  EXPECT_EQ(s.drives[25].letter, 'Z');
  EXPECT_EQ(s.drives[25].drive_number, 25);

  settings::DropLastDrive(s);
  EXPECT_EQ(s.drive_list, alphabet.substr(0, 25));
  // Chosen afresh, the list begins again at the first entry.
  settings::ChooseDrives(s, "DC");
  EXPECT_EQ(s.drive_list, "DC");
  EXPECT_EQ(s.drives[0].letter, 'D');
  EXPECT_EQ(s.drives[1].drive_number, 2);
}

TEST(SettingsChanges, ACommentIsCutAndAMeasuredDriveBringsBackPassesAndComment) {
  settings::TestSettings s;
  settings::ChooseDrives(s, "C");
  settings::SetDriveComment(s, 0, std::string(60, 'x'));
  EXPECT_EQ(s.drives[0].comment, std::string(settings::kMaxComment, 'x'));

  settings::TestDrive measured = s.drives[0];
  measured.passes = 2;
  measured.comment = "small drive [2 passes]";
  measured.calibration_sector = 77;
  settings::KeepMeasuredDrive(s, 0, measured);
  EXPECT_EQ(s.drives[0].passes, 2);
  EXPECT_EQ(s.drives[0].comment, "small drive [2 passes]");
  EXPECT_EQ(s.drives[0].calibration_sector, 0);  // only the passes and the comment come back
}

TEST(SettingsChanges, PassesChosenAtTheMenuHoldOverPassesOfTheRun) {
  const struct {
    int32_t passes_of_run;
    int32_t menu_passes;  // 0: none chosen at the menu
    int32_t passes_run;   // every drive's passes once the run is set up
    const char* text;     // the menu's text of them
  } cases[] = {
      {0, 0, 1, "1"},
      {12, 0, 12, "12"},
      {12, 3, 3, "3"},
      {0, 9, 9, "9"},
  };
  for (const auto& c : cases) {
    settings::TestSettings s;
    settings::SetPassesOfRun(s, c.passes_of_run);
    settings::StartProgram(s);
    if (c.menu_passes > 0) settings::ChooseMenuPasses(s, c.menu_passes);
    settings::ApplyPassesOfRun(s);
    EXPECT_EQ(s.drives[0].passes, c.passes_run) << c.passes_of_run << ", " << c.menu_passes;
    EXPECT_EQ(s.drives[25].passes, c.passes_run) << c.passes_of_run << ", " << c.menu_passes;
    EXPECT_EQ(s.passes_text, c.text) << c.passes_of_run << ", " << c.menu_passes;
  }
}

TEST(SettingsChanges, ARunStartsWithoutDrivesLogOrNoticeLeftOver) {
  settings::TestSettings s;
  settings::ChooseDrives(s, "CD");
  settings::SetDriveComment(s, 1, "second");
  settings::ChooseLog(s, true, "runs.log");
  settings::SetUnattended(s);
  settings::SetLivePassPoints(s);
  settings::SetMenuNotice(s, "Esc stopped the test of D:.");

  EXPECT_EQ(settings::TakeMenuNotice(s), "Esc stopped the test of D:.");
  EXPECT_EQ(settings::TakeMenuNotice(s), "");  // told once
  settings::ResetForRun(s);
  EXPECT_EQ(s.drive_list, "");
  EXPECT_EQ(s.drives[1].letter, 0);
  EXPECT_EQ(s.drives[1].comment, "");
  EXPECT_FALSE(s.log_on);
  EXPECT_FALSE(s.unattended);
  EXPECT_FALSE(s.live_pass_points);
  EXPECT_EQ(s.log_file_name, "runs.log");  // only logging is turned off
}

TEST(SettingsChanges, ALogPathLongerThanTheFieldIsKeptWhole) {
  settings::TestSettings s;
  const std::string path = "/" + std::string(100, 'd') + "/picked.log";
  settings::ChooseLog(s, true, path);
  EXPECT_EQ(s.log_file_name, path);
  settings::StopLogging(s);
  EXPECT_FALSE(s.log_on);
}

}  // namespace
