// The time left of a run, and the progress the measurement reports after
// every block size.
#include "measure/run_progress.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/measure/measure_fixture.h"

namespace {

using measure::RunProgress;
using measure::TimeLeftMs;

TEST(RunProgress, TimeLeftSharesTheReadTimeOutOverTheSectorsStillToRead) {
  struct Case {
    RunProgress progress;
    int64_t left_ms;
  };
  const Case cases[] = {
      // Block size 1 of 127, 1 pass, 20 ms pause: 1 ms of reading so far
      // for 1 sector; 8,127 sectors and 126 pauses to go.
      {{'C', 1, 127, 1, 1, 1, 21}, 8127 + 126 * 20},
      // Half way in sectors (block size 90 of 127 has read 4,095 of 8,128)
      // with 2 passes: as much reading again, and 37 x 2 pauses.
      {{'C', 90, 127, 2, 1, 1, 3600 + 4095}, 4033 + 37 * 2 * 20},
      {{'C', 127, 127, 3, 1, 1, 9000}, 0},          // the last block: done
      {{'D', 127, 127, 1, 1, 3, 9000}, 2 * 9000},   // two drives of 9 s to come
      {{'C', 0, 127, 1, 1, 1, 0}, 0},               // nothing measured yet
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.progress.spb << " of " << c.progress.max_spb << ", drive "
                                      << c.progress.drive_number << " of " << c.progress.drives);
    EXPECT_EQ(TimeLeftMs(c.progress, 20), c.left_ms);
  }
}

class RunProgressMeasured : public measuretest::MeasureTest {};

TEST_F(RunProgressMeasured, EveryBlockSizeOfEveryDriveIsReportedInOrder) {
  measuretest::InstallTestDrives({{'C', 40000}, {'D', 20000}});
  AddDrive('C', 1);
  AddDrive('D', 1);
  ASSERT_TRUE(Measure(100.0, {40000, 20000}));
  const std::vector<RunProgress>& reported = Screen().progress_seen;
  ASSERT_EQ(reported.size(), 2u * 127u);
  for (size_t i = 0; i < reported.size(); ++i) {
    const RunProgress& p = reported[i];
    ASSERT_EQ(p.drive_letter, i < 127 ? 'C' : 'D') << i;
    ASSERT_EQ(p.spb, static_cast<int>(i % 127) + 1) << i;
    ASSERT_EQ(p.drive_number, i < 127 ? 1 : 2);
    ASSERT_EQ(p.drives, 2);
    ASSERT_EQ(p.max_spb, 127);
    ASSERT_EQ(p.passes, 1);
    if (i % 127 != 0) {
      ASSERT_GE(p.drive_elapsed_ms, reported[i - 1].drive_elapsed_ms);
    }
  }
}

}  // namespace
