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
       "C: life 267183.323 area 248394.323 line 248356.178 KB/s passes 15 mean\n"},
      {settings::PassStatistic::Median, false, false,
       "C: life 267183.323 area 248394.323 line 248356.178 KB/s passes 15 median\n"},
      {settings::PassStatistic::Mean, true, false,
       "C: life 267183.323 area 248394.323 line 248356.178 KB/s passes 15 mean [cached]\n"},
      {settings::PassStatistic::Median, true, true,
       "C: life 267183.323 area 248394.323 line 248356.178 KB/s passes 15 median [cached] [holes]\n"},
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
            "D: life 1.000 area 2.000 line 3.000 KB/s passes 3 median knee 114 top 1290240.000 KB/s [cached]\n");
}

}  // namespace
