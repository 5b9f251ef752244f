// Which block sizes a run toward a precision target reads again, from pass
// times the test chooses, and what the outputs say of such a run.
#include "measure/precision_sweeps.h"

#include <gtest/gtest.h>

#include "export/summary_line.h"
#include "measure/figure_marks.h"
#include "measure/precision_words.h"

namespace {

// Every block size 1 ms + 0.01 ms a sector in every one of passes passes.
measure::PassTimes Even(int passes) {
  measure::PassTimes times;
  for (int spb = 1; spb <= measure::MaxSec; ++spb)
    times[static_cast<size_t>(spb - 1)].assign(static_cast<size_t>(passes), 1.0 + 0.01 * spb);
  return times;
}

std::vector<double>& At(measure::PassTimes& times, int spb) { return times[static_cast<size_t>(spb - 1)]; }

TEST(PrecisionSweeps, BlockSizesWithAWideIntervalOrNoneAreNotMet) {
  measure::PassTimes times = Even(6);
  EXPECT_EQ(measure::BlocksNotMet(times, 2), std::vector<int>{});
  At(times, 10)[3] *= 1.05;          // 6 passes: the interval is the lowest to the highest
  At(times, 20).pop_back();          // 5 passes: no interval at all
  At(times, 30)[0] *= 1.03;          // 1.5% of the median: within 2%
  EXPECT_EQ(measure::BlocksNotMet(times, 2), (std::vector<int>{10, 20}));
  EXPECT_EQ(measure::BlocksNotMet(times, 1), (std::vector<int>{10, 20, 30}));
}

TEST(PrecisionSweeps, ALoneBlockSizeOffItsNeighboursStandsOutAGradualRiseDoesNot) {
  measure::PassTimes times = Even(6);
  EXPECT_EQ(measure::BlocksStandingOut(times, 2, 512), std::vector<int>{});
  for (double& t : At(times, 50)) t *= 1.5;   // every pass slow: a narrow interval, a median off the line
  for (double& t : At(times, 51)) t *= 1.01;  // within the target
  EXPECT_EQ(measure::BlocksStandingOut(times, 2, 512), std::vector<int>{50});
  EXPECT_EQ(measure::BlocksNotMet(times, 2), std::vector<int>{});
  // On 4096-byte sectors SPB 1 to 8 are one read: a step at 9 is the drive's.
  measure::PassTimes steps = Even(6);
  for (int spb = 9; spb <= 16; ++spb)
    for (double& t : At(steps, spb)) t = 2.0;
  EXPECT_EQ(measure::BlocksStandingOut(steps, 2, 4096), std::vector<int>{});
}

// A block size that stands out is read until it has had more passes since
// it first stood out than before; if it stands out still, it is the drive's
// own and is read no more for it.
TEST(PrecisionSweeps, AStandingOutBlockSizeIsReadUntilItsFirstPassesAreOutvoted) {
  measure::PassTimes times = Even(6);
  for (double& t : At(times, 50)) t *= 1.5;
  measure::StandingOutState state;
  EXPECT_EQ(measure::BlocksToReadAgain(times, 2, 512, state), std::vector<int>{50});
  // Six slow passes and six more of the line's time: the median between
  // them still stands out.
  for (int k = 0; k < 6; ++k) At(times, 50).push_back(1.5);
  EXPECT_EQ(measure::BlocksStandingOut(times, 2, 512), std::vector<int>{50});
  EXPECT_EQ(measure::BlocksToReadAgain(times, 2, 512, state), std::vector<int>{50});
  At(times, 50).push_back(1.5);   // the seventh outvotes the six
  EXPECT_EQ(measure::BlocksStandingOut(times, 2, 512), std::vector<int>{});
  // It is read again still, now for its interval: its passes disagree.
  EXPECT_EQ(measure::BlocksToReadAgain(times, 2, 512, state), std::vector<int>{50});
  EXPECT_FALSE(state.drive_own[49]);
  // A block size slow in every pass, however many: the drive's own.
  measure::PassTimes own = Even(6);
  for (double& t : At(own, 70)) t *= 2;
  measure::StandingOutState own_state;
  EXPECT_EQ(measure::BlocksToReadAgain(own, 2, 512, own_state), std::vector<int>{70});
  for (int k = 0; k < 7; ++k) At(own, 70).push_back(At(own, 70)[0]);
  EXPECT_EQ(measure::BlocksToReadAgain(own, 2, 512, own_state), std::vector<int>{});
  EXPECT_TRUE(own_state.drive_own[69]);
  // Two passes far off either way leave its interval narrow.
  At(own, 70).push_back(100.0);
  At(own, 70).push_back(0.1);
  EXPECT_EQ(measure::BlocksToReadAgain(own, 2, 512, own_state), std::vector<int>{});
  At(own, 3)[0] = 5.0;
  EXPECT_EQ(measure::BlocksToReadAgain(own, 2, 512, own_state), std::vector<int>{3});
}

TEST(PrecisionSweeps, PassesThatVaryAndTheBytesOfAllOfThem) {
  measure::PassTimes times = Even(6);
  EXPECT_EQ(measure::PassesOfBlocks(times).fewest, 6);
  EXPECT_EQ(measure::PassesOfBlocks(times).most, 6);
  EXPECT_EQ(measure::BytesOfPasses(times), 6ull * 8128 * 512);
  At(times, 127).resize(14, 2.27);
  At(times, 1).resize(5);
  EXPECT_EQ(measure::PassesOfBlocks(times).fewest, 5);
  EXPECT_EQ(measure::PassesOfBlocks(times).most, 14);
  EXPECT_EQ(measure::BytesOfPasses(times), (6ull * 8128 + 8 * 127 - 1) * 512);
}

// What the log's drive line and the summary line say of such a run; a
// target not met is said so, and nothing is called precise.
TEST(PrecisionWords, TheDriveLineAndTheSummarySayWhatCameOfTheTarget) {
  measure::DriveResult result;
  result.drive.letter = 'C';
  result.drive.passes = 6;
  result.statistic = settings::PassStatistic::Median;
  result.order = measure::PassOrder::Sweep;
  result.pass_times_ms = Even(6);
  EXPECT_EQ(measure::DriveLineWords(result), "median of passes; passes made as sweeps");
  result.precision = measure::PrecisionOutcome{2, true, {}};
  EXPECT_EQ(measure::DriveLineWords(result), "median of passes; passes made as sweeps; precision 2% met");
  At(result.pass_times_ms, 40).resize(14, 1.4);
  result.precision = measure::PrecisionOutcome{0.5, false, {40}};
  EXPECT_EQ(measure::DriveLineWords(result),
            "median of passes; passes made as sweeps; passes vary: 6 to 14; precision 0.5% not met at 1 block size");
  result.precision = measure::PrecisionOutcome{2.5, false, {3, 40}};
  const std::string summary = exporter::SummaryLine(result);
  EXPECT_NE(summary.find(" passes 6 median [passes vary: 6 to 14] [precision 2.5% not met at 2 block sizes]"),
            std::string::npos)
      << summary;
  EXPECT_EQ(summary.find("precise"), std::string::npos);
  // Every word at once: the larger sectors said by their size alone, and
  // the drive line under 256 characters with room for a mark.
  result.cached = result.holes = true;
  result.logical_sector_bytes = 65536;
  result.precision = measure::PrecisionOutcome{12.5, false, std::vector<int>(127)};
  for (int spb = 1; spb <= measure::MaxSec; ++spb) At(result.pass_times_ms, spb).resize(spb == 9 ? 999 : 6, 1.0);
  const std::string words = measure::DriveLineWords(result);
  EXPECT_EQ(words,
            "median of passes; passes made as sweeps; passes vary: 6 to 999; precision 12.5% not met at 127 block "
            "sizes; read through the system cache; image with holes read as zeros; 65536-byte sectors");
  EXPECT_LE(words.size(), measure::kLongestDriveLineWords);
  EXPECT_LT(std::string("Testing drive volume C: ").size() + words.size() + std::string(" [unsteady]").size(), 256u);
}

}  // namespace
