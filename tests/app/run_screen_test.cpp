// The run screen's words: the progress line of the title, and the lines of
// a drive given up.
#include "app/run_screen.h"

#include <gtest/gtest.h>

#include "measure/drive_result.h"
#include "measure/run_progress.h"

namespace {

TEST(ProgressText, TheDriveThePhaseAndTheTimeLeft) {
  using measure::StepKind;
  // The step's values stand by position: kind, drive letter, the drive's place in the run, pass,
  // passes, block size. The last case's closing true gives the sweep wording, which leaves its
  // block size 90 out.
  struct Case {
    measure::WorkStep step;
    // Above 1, the text also says which drive this is, as in "drive 2 of 3".
    int drives;
    // Rounded up to whole seconds, and minutes never turn into hours: 61500 gives 1:02, 3601000
    // gives 60:01.
    int64_t left_ms;
    const char* text;
  };
  const Case cases[] = {
      {{StepKind::Pass, 'C', 1, 2, 2, 64}, 1, 83000, "Ratebox C: block size 64 of 127, 1:23 left"},
      {{StepKind::Pass, 'D', 2, 1, 2, 1}, 3, 3601000, "Ratebox D: block size 1 of 127, drive 2 of 3, 60:01 left"},
      {{StepKind::Pass, 'C', 1, 2, 2, 127}, 1, 0, "Ratebox C: block size 127 of 127, 0:00 left"},
      {{StepKind::Pass, 'C', 1, 1, 2, 9}, 1, 1, "Ratebox C: block size 9 of 127, 0:01 left"},  // a part of a second is one
      {{StepKind::Pair, 'C', 1, 3, 15}, 1, 52000, "Ratebox C: calibrating, pass 3 of 15, 0:52 left"},
      {{StepKind::Probe, 'E', 2, 15, 15}, 2, 61500, "Ratebox E: calibrating, peak rate pass 15 of 15, drive 2 of 2, 1:02 left"},
      {{StepKind::Pass, 'C', 1, 3, 15, 90, 0, 1, 90, true}, 1, 30000, "Ratebox C: sweep 3 of 15, 0:30 left"},
  };
  for (const Case& c : cases) EXPECT_EQ(app::ProgressText(c.step, c.drives, c.left_ms), c.text);
}

// Toward a precision target the title counts the block sizes within it and
// the time left in the budget, not the estimate's.
TEST(ProgressText, TowardATargetTheBlockSizesWithinItAndTheBudgetLeft) {
  measure::WorkStep step{measure::StepKind::Pass, 'C', 1, 3, 6, 90, 0, 1, 90, true};
  step.toward_target = true;
  step.target_percent = 2;
  step.budget_left_ms = 512000;
  // The 30000 passed in would read 0:30; the budget's 512000 ms, 8 * 60 + 32 seconds, is shown
  // instead.
  EXPECT_EQ(app::ProgressText(step, 1, 30000),
            "Ratebox C: sweep 3, at least 6 before the target is tested, 8:32 of the budget left");
  step.pass = 9;
  step.blocks_met = 120;
  step.target_percent = 0.5;
  // A spent budget still reads 0:00 and does not fall back to the estimate.
  step.budget_left_ms = 0;
  EXPECT_EQ(app::ProgressText(step, 2, 30000),
            "Ratebox C: sweep 9, 120 of 127 block sizes within 0.5%, drive 1 of 2, 0:00 of the budget left");
}

TEST(GivenUpLines, WhereAndWhyTheReadsOfADriveWereGivenUp) {
  measure::DriveResult result;
  result.drive.letter = 'D';
  // In order: sectors per block, the sector near the failure, at_drive_end, and the error code,
  // printed as four hex digits with its leading zero.
  result.given_up = {40, 12345, false, 0x0408};
  EXPECT_EQ(app::GivenUpLines(result),
            (std::vector<std::string>{"Drive D: measurement stopped at 40 sectors per block, near sector 12,345.",
                                      "  1,000 reads failed in a row (DiskError = 0408); no result for this drive."}));
  // Only the reason in the second line is checked here; the flag replaces the count of 1,000
  // failed reads.
  result.given_up.at_drive_end = true;
  EXPECT_EQ(app::GivenUpLines(result)[1],
            "  reads failed up to the drive's end (DiskError = 0408); no result for this drive.");
}

}  // namespace
