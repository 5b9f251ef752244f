// The line for scripts of one measured drive.
#include "export/summary_line.h"

#include <gtest/gtest.h>

namespace {

TEST(SummaryLine, LetterAveragesPassesStatisticAndMarks) {
  struct Case {
    settings::PassStatistic statistic;
    bool cached, holes;
    std::string line;
  };
  const Case cases[] = {
      {settings::PassStatistic::Mean, false, false,
       "C: life 267183.323 area 248394.323 line 248356.178 KB/s passes 15 mean spread unknown: fewer than 6 passes\n"},
      {settings::PassStatistic::Median, false, false,
       "C: life 267183.323 area 248394.323 line 248356.178 KB/s passes 15 median spread unknown: fewer than 6 "
       "passes; the life average counts every pass\n"},
      {settings::PassStatistic::Mean, true, false,
       "C: life 267183.323 area 248394.323 line 248356.178 KB/s passes 15 mean [cached] spread unknown: fewer than "
       "6 passes\n"},
      {settings::PassStatistic::Median, true, true,
       "C: life 267183.323 area 248394.323 line 248356.178 KB/s passes 15 median [cached] [holes] spread unknown: "
       "fewer than 6 passes; the life average counts every pass\n"},
  };
  for (const Case& c : cases) {
    measure::DriveResult result;
    result.drive.letter = 'C';
    result.drive.passes = 15;
    result.averages = {267183.3231, 248394.3229, 248356.1776};
    result.statistic = c.statistic;
    result.cached = c.cached;
    result.holes = c.holes;
    EXPECT_EQ(exporter::SummaryLine(result), c.line);
  }
}

// The verdict from the pass times: 6 passes a block size, at so many block
// sizes one of them twice the others (the interval then runs from the
// lowest to the highest, a half-width of half the median).
TEST(SummaryLine, SaysWhetherThePassesAgreeAndWhatTheMeanShouldGiveWayTo) {
  struct Case {
    settings::PassStatistic statistic;
    int slow_block_sizes;
    std::string ends;
  };
  const Case cases[] = {
      {settings::PassStatistic::Mean, 0, "mean steady\n"},
      {settings::PassStatistic::Mean, 2, "mean steady\n"},
      {settings::PassStatistic::Mean, 3,
       "mean unsteady: the passes disagree at 3 of 127 block sizes; the median is the robust choice\n"},
      {settings::PassStatistic::Median, 0, "median steady; the life average counts every pass\n"},
      {settings::PassStatistic::Median, 40,
       "median unsteady: the passes disagree at 40 of 127 block sizes; the life average counts every pass\n"},
  };
  for (const Case& c : cases) {
    measure::DriveResult result;
    result.drive.letter = 'D';
    result.drive.passes = 6;
    result.statistic = c.statistic;
    for (int spb = 1; spb <= 127; ++spb)
      result.pass_times_ms[size_t(spb - 1)] = {1, 1, spb <= c.slow_block_sizes ? 2.0 : 1.0, 1, 1, 1};
    const std::string line = exporter::SummaryLine(result);
    EXPECT_EQ(line.substr(line.find("passes 6 ") + 9), c.ends);
  }
}

TEST(SummaryLine, TheKneeStandsBeforeTheMarks) {
  // Every read takes 0.05 ms: rates of 10240 KB/s a sector, the smoothed
  // top SPB 127's median of 125 to 127.
  measure::DriveResult result;
  result.drive.letter = 'D';
  result.drive.passes = 3;
  result.averages = {1, 2, 3};
  result.statistic = settings::PassStatistic::Median;
  result.cached = true;
  for (double& time : result.curve.time_ms) time = 0.05;
  EXPECT_EQ(exporter::SummaryLine(result),
            "D: life 1.000 area 2.000 line 3.000 KB/s passes 3 median knee 114 top 1290240.000 KB/s [cached] spread unknown: fewer than 6 passes; the life average counts every pass\n");
}

}  // namespace
