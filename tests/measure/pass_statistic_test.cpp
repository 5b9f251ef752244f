// How the passes at one block size make its time: their mean or their
// median, and what a drive whose figures are not its own says of them.
#include <gtest/gtest.h>

#include "graph/legend_texts.h"
#include "measure/drive_measurement.h"
#include "measure/figure_marks.h"
#include "measure/rate_statistics.h"
#include "tests/measure/measure_fixture.h"
#include "tests/testlog/log_test_support.h"

namespace measuretest {
namespace {

constexpr int kBlockSizes = measure::MaxSec;

TEST(PassMedian, TheMiddleTimeOrTheMeanOfTheTwoMiddleOnes) {
  struct Case {
    std::vector<double> pass_times_ms;
    double median_ms;
  };
  const Case cases[] = {
      {{}, 0.0},
      {{0.13}, 0.13},
      {{0.13, 2.4}, 1.265},                       // two: their mean
      {{2.4, 0.13, 0.14}, 0.14},                  // the slow read does not move it
      {{0.5, 0.1, 0.4, 0.2}, 0.3},                // unsorted, even
      {{0.2, 0.2, 9.0, 0.2, 0.1, 0.3, 0.2}, 0.2}, // equal times
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(measure::MedianMs(c.pass_times_ms), c.median_ms);
}

using PassStatisticTest = MeasureTest;

// Every third read at each block size is ten times slower: the mean of three
// passes is 4 ms, their median 1 ms. The life average stays all the bytes over
// all the time the reads took.
TEST_F(PassStatisticTest, MedianTimesMakeTheCurveAndTheAreaAndLineAveragesButNotTheLifeAverage) {
  for (const bool median : {false, true}) {
    SCOPED_TRACE(median ? "median" : "mean");
    Reset();
    auto drives = InstallTestDrives({{'C', 40000}});
    drives[0]->cost_ms = [](uint64_t start, uint32_t) {
      static int timed = 0;
      if (start != 0) return 0.0;   // the synch reads
      return timed++ % 3 == 2 ? 10.0 : 1.0;
    };
    program.settings.statistic = median ? settings::PassStatistic::Median : settings::PassStatistic::Mean;
    AddDrive('C', 3, 9);
    ASSERT_TRUE(Measure(100.0, {40000}));
    ASSERT_EQ(results.size(), 1u);
    const measure::DriveResult& result = results[0];
    EXPECT_EQ(result.statistic, median ? settings::PassStatistic::Median : settings::PassStatistic::Mean);
    const double time_ms = median ? 1.0 : 4.0;
    for (int spb = 1; spb <= kBlockSizes; ++spb)
      EXPECT_NEAR(result.curve.time_ms[static_cast<size_t>(spb - 1)], time_ms, 1e-3) << spb;
    // A curve of equal times rises in a straight line through the origin:
    // its line average is its value at the middle of 0 and 127.
    const double middle_kb_s = 63.5 * 512 / time_ms;
    EXPECT_NEAR(result.averages.linear_kb_s, middle_kb_s, middle_kb_s * 1e-3);
    EXPECT_NEAR(result.total_time_ms, 3 * kBlockSizes * 4.0, 0.05);
    const double life_kb_s = static_cast<double>(result.total_bytes) / result.total_time_ms;
    EXPECT_NEAR(result.averages.life_kb_s, life_kb_s, life_kb_s * 1e-6);
  }
}

TEST_F(PassStatisticTest, TheLegendRowCarriesTheMarksOfACachedDriveAnImageWithHolesOrLargeSectors) {
  struct Case {
    bool cached, holes;
    uint32_t sector_bytes;
    std::string comment, legend;
  };
  const Case cases[] = {
      {false, false, 512, "disk", "(R) disk"},
      {true, false, 512, "disk", "(R) disk [cached]"},
      {false, true, 512, "disk", "(R) disk [holes]"},
      {true, true, 512, "disk", "(R) disk [cached] [holes]"},
      {false, false, 4096, "disk", "(R) disk [4K]"},
      // A full comment gives way to the marks: the row keeps its 50 characters.
      {true, false, 512, std::string(46, 'x'), "(R) " + std::string(37, 'x') + " [cached]"},
      {true, false, 4096, std::string(46, 'x'), "(R) " + std::string(32, 'x') + " [cached] [4K]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.legend);
    Reset();
    auto drives = InstallTestDrives({{'C', 40000}});
    drives[0]->cached = c.cached;
    drives[0]->holes = c.holes;
    drives[0]->logical_sector_bytes = c.sector_bytes;
    AddDrive('C', 1, 9, c.comment);
    ASSERT_TRUE(Measure(100.0, {40000}));
    const auto legends = recorder.Only("legend");
    ASSERT_EQ(legends.size(), 1u);
    EXPECT_EQ(legends[0].text, c.legend);
    EXPECT_LE(legends[0].text.size(), settings::kMaxComment);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].drive.comment, "(R) " + c.comment.substr(0, 46));   // the log's comment has no marks
  }
}

// Every mark at once still leaves the legend row its 50 characters, the
// comment cut to make room, the unsteady mark last.
TEST(FigureMarks, TheLegendCutsTheCommentForEveryMarkAtOnce) {
  const measure::DriveResult result = testlog_test::EveryMarkResult();
  EXPECT_EQ(graph::LegendMarks(result), " [cached] [holes] [64K] [unsteady]");
  const std::string legend = graph::LegendComment(result);
  EXPECT_EQ(legend.size(), settings::kMaxComment);
  EXPECT_EQ(legend, "(S) " + std::string(12, 'm') + " [cached] [holes] [64K] [unsteady]");
  EXPECT_EQ(measure::UnsteadyMark(result), " [unsteady]");
  measure::DriveResult steady = result;
  for (auto& passes : steady.pass_times_ms) passes = {1, 1, 1, 1, 1, 1};
  EXPECT_EQ(graph::LegendMarks(steady), " [cached] [holes] [64K]");
  EXPECT_EQ(measure::UnsteadyMark(steady), "");
}

TEST(FigureMarks, WordsForTheDriveLineAndMarksForTheShortPlaces) {
  using measure::PassOrder;
  struct Case {
    settings::PassStatistic statistic;
    bool cached, holes;
    uint32_t sector_bytes;
    std::string words, marks, legend_marks;
    PassOrder order = PassOrder::Block;
  };
  const std::string k4096 = "4096-byte sectors: a block that is not a whole number of them reads up to the next one";
  const Case cases[] = {
      {settings::PassStatistic::Mean, false, false, 512, "", "", ""},
      {settings::PassStatistic::Median, false, false, 512, "median of passes", "", ""},
      {settings::PassStatistic::Mean, true, false, 512, "read through the system cache", " [cached]", " [cached]"},
      {settings::PassStatistic::Mean, false, true, 512, "image with holes read as zeros", " [holes]", " [holes]"},
      {settings::PassStatistic::Median, true, true, 512,
       "median of passes; read through the system cache; image with holes read as zeros", " [cached] [holes]",
       " [cached] [holes]"},
      {settings::PassStatistic::Mean, false, false, 4096, k4096, " [4096-byte sectors]", " [4K]"},
      {settings::PassStatistic::Mean, false, false, 2048,
       "2048-byte sectors: a block that is not a whole number of them reads up to the next one",
       " [2048-byte sectors]", " [2K]"},
      {settings::PassStatistic::Median, true, false, 65536,
       "median of passes; read through the system cache; 65536-byte sectors: a block that is not a whole number "
       "of them reads up to the next one",
       " [cached] [65536-byte sectors]", " [cached] [64K]"},
      {settings::PassStatistic::Mean, false, false, 512, "passes made as sweeps", "", "", PassOrder::Sweep},
      {settings::PassStatistic::Median, false, true, 512,
       "median of passes; passes made as sweeps; image with holes read as zeros", " [holes]", " [holes]",
       PassOrder::Sweep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    measure::DriveResult result;
    result.order = c.order;
    result.statistic = c.statistic;
    result.cached = c.cached;
    result.holes = c.holes;
    result.logical_sector_bytes = c.sector_bytes;
    EXPECT_EQ(measure::DriveLineWords(result), c.words);
    EXPECT_EQ(measure::FigureMarks(result), c.marks);
    EXPECT_EQ(graph::LegendMarks(result), c.legend_marks);
  }
  EXPECT_STREQ(measure::StatisticName(settings::PassStatistic::Mean), "mean");
  EXPECT_STREQ(measure::StatisticName(settings::PassStatistic::Median), "median");
}

}  // namespace
}  // namespace measuretest
