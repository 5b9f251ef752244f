#include "testlog/log_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "host/shutdown.h"
#include "tests/testlog/analysis_test_support.h"

namespace testlog {
namespace {

namespace files = host::files;
using analysis_test::AnalysisTest;
using analysis_test::LoggedCurve;
using analysis_test::WriteLog;

// The colour of the i-th curve drawn (from 0): 10 to 15, then 9, 10, ...
int CurveColour(size_t i) { return 9 + int((i + 1) % 7); }

using LogAnalysis = AnalysisTest;

// Years from 2000 on are logged as the year less 1900: the list shows all
// three digits.
TEST_F(LogAnalysis, TheListShowsAThreeDigitYearWhole) {
  WriteLog(Work("three.log"), 3);
  std::string log = testlog_test::ReadFile(Work("three.log"));
  for (const auto& [old_date, new_date] : {std::pair<std::string, std::string>{"12/25/93", "12/21/126"},
                                           {"5/12/93", "5/12/126"}}) {
    const size_t at = log.find(old_date);
    ASSERT_NE(at, std::string::npos);
    log.replace(at, old_date.size(), new_date);
  }
  testlog_test::WriteFile(Work("three.log"), log);
  Analyze("<Enter>G<Enter>");
  const auto rows = WaitRows(2);
  EXPECT_EQ(rows[2].rfind("  1  5/12/126  09:00:00  C:  (R) test number 1 ", 0), 0u) << rows[2];
  EXPECT_EQ(rows[3].rfind("  2 12/21/126  10:07:13  D:  (R) test number 2 ", 0), 0u) << rows[3];
  EXPECT_EQ(rows[4].rfind("  3    2/3/93  11:14:26  E:  (R) test number 3 ", 0), 0u) << rows[4];
}

TEST_F(LogAnalysis, ListsTheTestsUnderTheHeadingAndEnterAtOnceEndsWithoutAGraph) {
  WriteLog(Work("three.log"), 3);
  Analyze("<Enter>G<Enter>");   // pick the log, Graph, nothing selected
  EXPECT_EQ(record.opens, 0);
  EXPECT_EQ(record.actions, 0);
  ASSERT_EQ(Waits().size(), 3u);   // picker, question, selection
  const auto question = WaitRows(1);
  EXPECT_EQ(question[0].rfind("Extract data from a saved log file...(Ratebox.log is default)..", 0), 0u);
  EXPECT_EQ(question[2].rfind("Graph or Read from the log? G/R: G ", 0), 0u);

  const auto rows = WaitRows(2);
  EXPECT_EQ(rows[0].rfind("  (maximum = 28 Analyzed tests allowed) ", 0), 0u);
  EXPECT_EQ(rows[1].rfind(" Test  Date    Time      Dr  Comment...  ", 0), 0u);
  EXPECT_EQ(rows[2].rfind("  1   5/12/93  09:00:00  C:  (R) test number 1 ", 0), 0u);
  EXPECT_EQ(rows[3].rfind("  2  12/25/93  10:07:13  D:  (R) test number 2 ", 0), 0u);
  EXPECT_EQ(rows[4].rfind("  3    2/3/93  11:14:26  E:  (R) test number 3 ", 0), 0u);
  EXPECT_EQ(rows[5].rfind(" ^^.....Select test(s) [comma delimited] :  ", 0), 0u);

  const std::string snap = WaitSnap(2);
  using analysis_test::SnapAttribute;
  EXPECT_EQ(SnapAttribute(snap, 2, 2), 0x1F);    // heading: white on blue
  EXPECT_EQ(SnapAttribute(snap, 3, 3), 0x0E);    // code: yellow
  EXPECT_EQ(SnapAttribute(snap, 8, 3), 0x07);    // date: light grey
  EXPECT_EQ(SnapAttribute(snap, 18, 3), 0x07);   // time: light grey
  EXPECT_EQ(SnapAttribute(snap, 26, 3), 0x0F);   // drive: white
  EXPECT_EQ(SnapAttribute(snap, 30, 3), 0x0F);   // comment: white
  EXPECT_EQ(SnapAttribute(snap, 2, 6), 0x5E);    // prompt: yellow on magenta
  EXPECT_EQ(SnapAttribute(snap, 44, 6), 0x0F);   // its trailing blank in the colours before it
}

TEST_F(LogAnalysis, SelectingOneAndThreeDrawsTwoCurvesWithTheirAverages) {
  WriteLog(Work("three.log"), 3);   // test 2 is the fastest of the three
  Analyze("<Enter>G13<Enter><Esc><Esc>");
  EXPECT_EQ(record.order, "OBPLBMTBPLBMTA");
  ASSERT_EQ(record.curves.size(), 2u);
  LogReading reading = ReadLog(files_, Work("three.log"), LogReadPurpose::Listing);
  ASSERT_EQ(reading.tests.size(), 3u);

  double peak = 0;
  for (const size_t test : {0u, 2u})
    for (const LoggedPoint& point : reading.tests[test].points) peak = std::max(peak, point.rate_kb_s);
  EXPECT_EQ(record.peak_kb_s, peak);

  const struct {
    size_t test;
    int colour;
    char letter;
  } expected[] = {{0, 10, 'C'}, {2, 11, 'E'}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const analysis_test::DrawnCurve& curve = record.curves[i];
    const LoggedTest& test = reading.tests[expected[i].test];
    EXPECT_EQ(curve.colour, expected[i].colour);
    EXPECT_EQ(curve.colour_again, expected[i].colour);
    EXPECT_EQ(curve.legend_row, int(i + 1));
    EXPECT_EQ(curve.label, expected[i].letter);
    EXPECT_EQ(curve.legend_letter, expected[i].letter);
    EXPECT_EQ(curve.comment, LoggedCurve(int(expected[i].test)).drive.comment);
    EXPECT_DOUBLE_EQ(curve.average_kb_s, LineOfBestFitAverage(test.points));
    ASSERT_EQ(curve.points.size(), 127u);
    EXPECT_EQ(curve.points.front().first, 1);
    EXPECT_EQ(curve.points.back().first, 127);
  }
  EXPECT_EQ(record.actions, 1);
  EXPECT_FALSE(record.immediate);
  EXPECT_EQ(record.actions_letter, 'C');
  EXPECT_EQ(record.actions_comment, "(R) test number 1");
  // The second pass offers the deletion.
  const auto second = WaitRows(Waits().size() - 1);
  EXPECT_EQ(second[2].rfind("Graph or Read from the log? ", 0), 0u);
  EXPECT_EQ(second[3].rfind("(option: Press D to delete last test in log.)  G/R/D: G ", 0), 0u);
}

TEST_F(LogAnalysis, CurvesMatchTheRunsThatWroteTheLog) {
  measure::DriveResult run = LoggedCurve(4);
  run.curve.time_ms[0] = 0.853021;
  run.curve.time_ms[60] = 123456.789012;   // wider than its field: the rest of the row moves right
  run.curve.time_ms[99] = 1.0 / 3.0;
  run.run_begun = {1993, 3, 15, 1, 14, 5, 9};
  ASSERT_EQ(AppendLogRecord(files_, Work("run.log"), run).step, LogWriteStep::Done);
  Analyze("<Enter>G1<Enter><Esc><Esc>");
  ASSERT_EQ(record.curves.size(), 1u);
  const analysis_test::DrawnCurve& drawn = record.curves[0];
  ASSERT_EQ(drawn.points.size(), 127u);
  double sum_x = 0, sum_y = 0, sum_xy = 0, sum_x2 = 0;
  for (int spb = 1; spb <= 127; ++spb) {
    SCOPED_TRACE(spb);
    EXPECT_EQ(drawn.points[size_t(spb - 1)].first, spb);
    // The log keeps rates to 3 decimals.
    EXPECT_NEAR(drawn.points[size_t(spb - 1)].second, run.curve.Rate(spb), 0.0005 + 1e-9);
    const double y = run.curve.Rate(spb);
    sum_x += spb, sum_y += y, sum_xy += spb * y, sum_x2 += spb * spb;
  }
  // The line of best fit of the run's own rates.
  const double slope = (sum_xy - sum_x * sum_y / 127) / (sum_x2 - sum_x * sum_x / 127);
  const double intercept = (sum_y - slope * sum_x) / 127;
  EXPECT_NEAR(drawn.average_kb_s, (127 * slope + 2 * intercept) / 2, 0.001);
  EXPECT_EQ(drawn.label, run.drive.letter);
  EXPECT_EQ(drawn.comment, run.drive.comment);
}

// The frame as the graph screen drew it: each curve passes through its
// run's points in its colour, and its legend row is written in that colour.
TEST_F(LogAnalysis, FrameShowsTheRunsCurvesInTheirColoursAndLegendRows) {
  WriteLog(Work("three.log"), 3);
  Analyze("<Enter>G21<Enter><Esc><Esc>");   // test 2 (the fastest) first, then test 1
  if (!record.graphics_at_actions) GTEST_SKIP() << "the graph screen draws nothing yet";
  // The axis opened on the fastest point holds every point: it never rises.
  EXPECT_FALSE(record.axis_raised);
  const std::vector<uint8_t>& frame = record.frame_at_actions;
  auto pixel = [&](int x, int y) { return frame[size_t(y * 640 + x)]; };
  const struct {
    int test_k, colour, legend_y;
  } curves[] = {{1, 10, 395}, {0, 11, 382}};
  for (const auto& c : curves) {
    SCOPED_TRACE(c.colour);
    const measure::DriveResult run = LoggedCurve(c.test_k);
    for (int spb = 1; spb <= 127; ++spb) {
      const int x = 95 + 4 * spb;
      const int y = 410 - int(std::lround(run.curve.Rate(spb) * (385.0 / record.scale_max)));
      // The log's rounding may move a point by one pixel row at the most.
      EXPECT_TRUE(pixel(x, y - 1) == c.colour || pixel(x, y) == c.colour || pixel(x, y + 1) == c.colour)
          << "SPB " << spb;
    }
    int legend_pixels = 0, other_pixels = 0;
    for (int y = c.legend_y - 4; y <= c.legend_y + 4; ++y)
      for (int x = 190; x < 190 + 8 * 20; ++x) {
        if (pixel(x, y) == c.colour) ++legend_pixels;
        else if (pixel(x, y) != 0) ++other_pixels;
      }
    EXPECT_GT(legend_pixels, 0);
    EXPECT_EQ(other_pixels, 0);
  }
}

TEST_F(LogAnalysis, TheSameCodeTwiceDrawsTheTestTwice) {
  WriteLog(Work("three.log"), 3);
  Analyze("<Enter>G22<Enter><Esc><Esc>");
  ASSERT_EQ(record.curves.size(), 2u);
  EXPECT_EQ(record.curves[0].colour, 10);
  EXPECT_EQ(record.curves[1].colour, 11);
  EXPECT_EQ(record.curves[0].legend_row, 1);
  EXPECT_EQ(record.curves[1].legend_row, 2);
  EXPECT_EQ(record.curves[0].points, record.curves[1].points);
  EXPECT_EQ(record.curves[1].comment, "(R) test number 2");
  // The graph's file trailer still names the log's first test.
  EXPECT_EQ(record.actions_letter, 'C');
  EXPECT_EQ(record.actions_comment, "(R) test number 1");
}

TEST_F(LogAnalysis, TheTwentyEighthCodeEndsTheInputAtOnceAndBackspaceFreesAPlace) {
  WriteLog(Work("three.log"), 3);
  // 18 codes fill the prompt's row; the Backspace after them steps back over
  // the line end. The "2" after the 28th code goes to the graph, not to the
  // selection.
  const std::string codes = std::string(18, '1') + "<BS>2" + std::string(9, '1') + "3";
  Analyze("<Enter>G" + codes + "2<Enter><Esc><Esc><Esc>");
  ASSERT_EQ(record.curves.size(), 28u);
  for (size_t i = 0; i < 28; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(record.curves[i].colour, CurveColour(i));
    EXPECT_EQ(record.curves[i].legend_row, int(i + 1));
    const char* wanted = i == 17 ? "(R) test number 2" : i == 27 ? "(R) test number 3" : "(R) test number 1";
    EXPECT_EQ(record.curves[i].comment, wanted);
  }
  // The codes as they stand on the screen, from the prompt's end on.
  std::string echoed;
  for (int row = 6; row <= 7; ++row) {
    std::string cells;
    for (const pc::TextCell& cell : record.screen_at_open[size_t(row - 1)]) cells += char(cell.character);
    echoed += row == 6 ? cells.substr(44) : cells;
  }
  std::string wanted;
  for (int i = 0; i < 17; ++i) wanted += "1,";
  wanted += "2,";
  for (int i = 0; i < 9; ++i) wanted += "1,";
  wanted += "3,";
  EXPECT_EQ(echoed.substr(0, wanted.size() + 2), wanted + "  ");
}

TEST_F(LogAnalysis, KeysThatAreNoCodeChangeNothing) {
  WriteLog(Work("three.log"), 3);
  // "4" is no test's code; Backspace with nothing typed does nothing;
  // lower case counts.
  Analyze("<Enter>G<BS>4<F1>a2<BS><BS>3<Enter><Esc><Esc>");
  ASSERT_EQ(record.curves.size(), 1u);
  EXPECT_EQ(record.curves[0].comment, "(R) test number 3");
}

TEST_F(LogAnalysis, MoreThanThirtyFiveTestsListThirtyFiveAndPauseOnceAfterTheTwentieth) {
  WriteLog(Work("many.log"), 37);
  // Pick, Graph, the pause, then test 35 ("Z").
  Analyze("<Enter>G<Enter>Z<Enter><Esc><Esc>");
  ASSERT_EQ(record.curves.size(), 1u);
  EXPECT_EQ(record.curves[0].comment, "(R) test number 35");

  const auto pause = WaitRows(2);
  EXPECT_EQ(pause[21].rfind("  K ", 0), 0u);   // the 20th test
  EXPECT_NE(pause[21].find("(R) test number 20"), std::string::npos);
  EXPECT_EQ(pause[22].rfind("Very large Log file: Take note of the tests you want to Analyze.", 0), 0u);
  EXPECT_EQ(pause[23].rfind("Press Enter to continue displaying the Log test list.....", 0), 0u);

  const auto list = WaitRows(3);
  EXPECT_EQ(list[23].rfind(" ^^.....Select test(s)", 0), 0u);
  EXPECT_EQ(list[22].rfind("  Z ", 0), 0u);
  EXPECT_NE(list[22].find("(R) test number 35"), std::string::npos);
  for (const std::string& row : list) EXPECT_EQ(row.find("test number 36"), std::string::npos);
}

// A log as a person might have edited it: the second test has lost its
// table heading, a rate and a time are no numbers, the third test's comment
// is 200 characters long, the fourth test's date line too, the fourth
// test's comment holds a bell and a carriage return, and the third test's
// lines end in LF alone.
std::string HandEditedLog() {
  std::string text = analysis_test::Header();
  for (int k = 0; k < 4; ++k) {
    std::vector<std::string> lines = RecordLines(LoggedCurve(k));
    if (k == 0) {
      lines[12].replace(21, 12, "   12x.456  ");   // SPB 5: the rate
      lines[13].replace(9, 12, "  abc.def   ");   // SPB 6: the time
    }
    if (k == 1) lines.erase(lines.begin() + 7);
    if (k == 2) lines[4] = "(R) " + std::string(196, 'c');
    if (k == 3) {
      lines[0] += std::string(200 - lines[0].size(), 'x');
      lines[4] = "(R) bell\a and\r return";   // control characters are shown, not obeyed
    }
    for (const std::string& line : lines) text += line + (k == 2 ? "\n" : "\r\n");
  }
  return text;
}

TEST_F(LogAnalysis, HandEditedLogIsReadByItsPrefixesAndColumns) {
  testlog_test::WriteFile(Work("edited.log"), HandEditedLog());
  Analyze("<Enter>G1234<Enter><Esc><Esc>");   // "4" is no code: three tests are stored
  ASSERT_EQ(record.curves.size(), 3u);
  EXPECT_EQ(record.curves[0].comment, "(R) test number 1");
  EXPECT_EQ(record.curves[1].comment, "(R) " + std::string(46, 'c'));
  EXPECT_EQ(record.curves[1].label, 'E');
  EXPECT_EQ(record.curves[2].comment, "(R) bell\a and\r return");

  const measure::DriveResult first = LoggedCurve(0);
  const auto& points = record.curves[0].points;
  EXPECT_EQ(points[4].second, 0);                              // SPB 5's rate
  EXPECT_NEAR(points[5].second, first.curve.Rate(6), 0.0005 + 1e-9); // SPB 6's rate stands
  EXPECT_NEAR(points[6].second, first.curve.Rate(7), 0.0005 + 1e-9);

  const auto rows = WaitRows(2);
  EXPECT_EQ(rows[2].rfind("  1   5/12/93  09:00:00  C:  (R) test number 1 ", 0), 0u);
  EXPECT_EQ(rows[3].rfind("  2  12/25/93  10:07:13  D:  (R) test number 2 ", 0), 0u);
  EXPECT_EQ(rows[4].rfind("  2    2/3/93  11:14:26  E:  (R) cccc", 0), 0u);
  EXPECT_EQ(rows[4].substr(29), "(R) " + std::string(46, 'c') + " ");
  EXPECT_EQ(rows[5].rfind("  3   5/12/93  12:21:39  C:  (R) bell\u2022 and\u266a return ", 0), 0u);
  EXPECT_EQ(rows[6].rfind(" ^^.....Select test(s)", 0), 0u);

  const LogReading reading = ReadLog(files_, Work("edited.log"), LogReadPurpose::Deletion);
  ASSERT_EQ(reading.tests.size(), 3u);
  EXPECT_EQ(reading.tests[1].begin_line, 5u + 143 + 142 + 1);   // the third block's date line
  EXPECT_EQ(reading.last_begin_line, 5u + 143 + 142 + 143 + 1);
}

TEST_F(LogAnalysis, ReadShowsTheLogInTheViewer) {
  WriteLog(Work("three.log"), 3);
  Analyze("<Enter>r<Esc>");
  EXPECT_EQ(record.opens, 0);
  const auto viewer = WaitRows(2);
  EXPECT_EQ(viewer[0].rfind(" Ratebox v2.0 - Data Transfer Rate Test ", 0), 0u);
  EXPECT_NE(viewer[0].find("Log Viewer"), std::string::npos);
  EXPECT_EQ(viewer[1].rfind(" Ratebox v2.0 - Data Transfer Rate Test ", 0), 0u);
}

TEST_F(LogAnalysis, EscInThePickerOrAtTheQuestionEndsTheAnalysis) {
  WriteLog(Work("three.log"), 3);
  for (const char* keys : {"<Esc>", "<Enter>x<Up><Esc>"}) {
    SCOPED_TRACE(keys);
    Analyze(keys);
    EXPECT_EQ(record.opens, 0);
  }
  // A key that is no answer stands where the cursor waits.
  const auto rows = WaitRows(Waits().size() - 1);
  EXPECT_EQ(rows[2].rfind("Graph or Read from the log? G/R: X ", 0), 0u);
}

TEST_F(LogAnalysis, LogWithoutTestsListsNothingAndOffersNoCode) {
  testlog_test::WriteFile(Work("empty.log"), analysis_test::Header());
  Analyze("<Enter><Enter>1<BS><Enter>");   // Enter takes the "G"
  EXPECT_EQ(record.opens, 0);
  const auto rows = WaitRows(Waits().size() - 1);
  EXPECT_EQ(rows[2].rfind(" ^^.....Select test(s) [comma delimited] :  ", 0), 0u);
  EXPECT_EQ(rows[2].find('1'), std::string::npos);
}

TEST_F(LogAnalysis, GraphThatCannotOpenEndsTheAnalysis) {
  WriteLog(Work("three.log"), 3);
  record.open_ok = false;
  Analyze("<Enter>G1<Enter>");
  EXPECT_EQ(record.order, "O");
}


TEST_F(LogAnalysis, LogThatIsGoneWhenListedSaysSoAndWaitsForEnter) {
  WriteLog(Work("three.log"), 3);
  files_.faults = {{testsupport::FileOp::Open, "", files::OpenMode::Read, 0, files::kFileNotFound}};
  Analyze("<Enter>Gx<Enter>");
  EXPECT_EQ(record.opens, 0);
  const auto rows = WaitRows(Waits().size() - 1);
  EXPECT_EQ(rows[2].rfind("Sorry... Ratebox.log not found. ", 0), 0u);
}

// Any other failure to open the log ends the analysis at once with its DOS
// code, for the program to stop on; nothing is written for it here.
TEST_F(LogAnalysis, LogThatCannotBeReadEndsTheAnalysisWithItsCode) {
  WriteLog(Work("three.log"), 3);
  files_.faults = {{testsupport::FileOp::Open, "", files::OpenMode::Read, 0, files::kAccessDenied}};
  const AnalysisStop stop = Analyze("<Enter>G<Enter>");
  EXPECT_EQ(stop.log_open_error, 5);
  EXPECT_FALSE(exporter::Failed(stop.graph_failure));
  EXPECT_EQ(record.opens, 0);
  EXPECT_FALSE(analysis_test::ScreenShows("File error"));
  EXPECT_TRUE(analysis_test::ScreenShows(" Test  Date    Time      Dr  Comment"));
  EXPECT_EQ(pc::con::ReadKey(), 13) << "the Enter after G is left unread";
}

TEST(LogAnalysisCodes, CodesRunFromOneToNineThenAToZ) {
  const struct {
    int test;
    char code;
  } cases[] = {{1, '1'}, {9, '9'}, {10, 'A'}, {20, 'K'}, {35, 'Z'}};
  for (const auto& c : cases) {
    EXPECT_EQ(TestCode(c.test), c.code);
    EXPECT_EQ(TestOfCode(c.code), c.test);
  }
  for (const char none : {'0', '@', '[', ',', '~'}) EXPECT_EQ(TestOfCode(none), 0) << none;
}

TEST(LogAnalysisAverage, LineOfBestFitOfAStraightLineIsItsMidValue) {
  std::array<LoggedPoint, measure::MaxSec> points{};
  for (int spb = 1; spb <= 127; ++spb) points[size_t(spb - 1)] = {uint8_t(spb), 0, 100.0 + 4.0 * spb};
  // The line 100 + 4x: (100 + 608) / 2.
  EXPECT_NEAR(LineOfBestFitAverage(points), 354.0, 1e-9);
}

}  // namespace
}  // namespace testlog
