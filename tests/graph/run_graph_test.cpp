// The run's graph: what the measurement tells, turned into drawing. The
// colour of each drive, the texts of its legend row and the order of its
// end label, average mark and legend are chosen here.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "graph/curve_sink.h"
#include "graph/run_graph.h"
#include "host/clock.h"
#include "measure/drive_result.h"
#include "settings/run_settings.h"

namespace {

// Every drawing call as one line of text.
class DrawingLog final : public graph::CurveSink {
 public:
  std::vector<std::string> drawn;
  bool opens = true;
  host::clock::DateTime opened_at{};

  bool OpenGraph(double peak_kb_s, const host::clock::DateTime& opened) override {
    drawn.push_back("open " + Number(peak_kb_s));
    opened_at = opened;
    return opens;
  }
  void BeginCurve(int colour) override { drawn.push_back("begin " + std::to_string(colour)); }
  void PlotPassPoint(int spb, double rate_kb_s, int colour) override {
    drawn.push_back("pass " + std::to_string(spb) + " " + Number(rate_kb_s) + " " + std::to_string(colour));
  }
  void PlotCurvePoint(int spb, double rate_kb_s) override {
    drawn.push_back("point " + std::to_string(spb) + " " + Number(rate_kb_s));
  }
  void LabelCurveEnd(char drive_letter) override { drawn.push_back(std::string("label ") + drive_letter); }
  void DrawAverageMark(int row, double average_kb_s) override {
    drawn.push_back("mark " + std::to_string(row) + " " + Number(average_kb_s));
  }
  void DrawLegendText(int row, char drive_letter, const std::string& comment) override {
    drawn.push_back("legend " + std::to_string(row) + " " + drive_letter + " " + comment);
  }
  void DrawIntervalLine(int spb, double low_kb_s, double high_kb_s, int colour) override {
    drawn.push_back("interval " + std::to_string(spb) + " " + Number(low_kb_s) + " " + Number(high_kb_s) + " " +
                    std::to_string(colour));
  }
  void RedrawCurve(int colour, const std::vector<double>& rates_kb_s) override {
    drawn.push_back("redraw " + std::to_string(colour) + " " + std::to_string(rates_kb_s.size()) + " " +
                    Number(rates_kb_s.empty() ? 0 : rates_kb_s.back()));
  }

 private:
  static std::string Number(double value) { return std::to_string(static_cast<int>(value * 10)); }
};

measure::DriveResult Done(char letter, const std::string& comment, double linear_kb_s) {
  measure::DriveResult result;
  result.drive.letter = letter;
  result.drive.comment = comment;
  result.averages.linear_kb_s = linear_kb_s;
  result.completed = true;
  return result;
}

TEST(RunGraph, EachRowHasItsColourUpToTheSixthAndWhiteAfter) {
  struct Case {
    int row, colour;
  };
  for (const Case c : {Case{1, 10}, Case{2, 11}, Case{3, 12}, Case{4, 13}, Case{5, 14}, Case{6, 15}, Case{7, 15},
                       Case{26, 15}}) {
    DrawingLog log;
    graph::RunGraph run_graph(log, false);
    run_graph.DriveBegun(c.row, 'C');
    run_graph.BlockDone(1, 50.0);
    run_graph.CurveChanged({40.0, 60.0}, {});
    EXPECT_EQ(graph::CurveColour(c.row), c.colour) << c.row;
    EXPECT_EQ(log.drawn, (std::vector<std::string>{"begin " + std::to_string(c.colour), "point 1 500",
                                                   "redraw " + std::to_string(c.colour) + " 2 600"}))
        << c.row;
  }
}

TEST(RunGraph, TheRunOpensTheGraphAtTheMomentItBeganAndSaysWhetherItOpened) {
  const host::clock::DateTime began{2024, 1, 5, 5, 9, 7, 3};
  for (const bool opens : {true, false}) {
    DrawingLog log;
    log.opens = opens;
    graph::RunGraph run_graph(log, false);
    EXPECT_EQ(run_graph.RunBegun(1150.0, began), opens);
    EXPECT_EQ(log.drawn, (std::vector<std::string>{"open 11500"}));
    EXPECT_TRUE(log.opened_at == began);
  }
}

TEST(RunGraph, PassesArePlottedOnlyWhenEveryPassIsAsked) {
  for (const bool live : {false, true}) {
    DrawingLog log;
    graph::RunGraph run_graph(log, live);
    run_graph.DriveBegun(3, 'E');
    run_graph.PassTimed(7, 80.0);
    run_graph.PassTimed(7, 90.0);
    run_graph.BlockDone(7, 85.0);
    std::vector<std::string> expected{"begin 12"};
    if (live) expected.insert(expected.end(), {"pass 7 800 12", "pass 7 900 12"});
    expected.push_back("point 7 850");
    EXPECT_EQ(log.drawn, expected) << live;
  }
}

// A drive done: the letter at the curve's end, then its legend row, the
// average mark before the comment; a drive given up: the row says why and
// has no mark.
TEST(RunGraph, ADriveDoneOrGivenUpGetsItsLegendRowInOrder) {
  measure::DriveResult cached = Done('D', "(R) disk", 1234.5);
  cached.cached = true;
  measure::DriveResult given_up_sequential = Done('C', "(S) bad", 0);
  given_up_sequential.completed = false;
  given_up_sequential.read_mode = settings::ReadMode::Sequential;
  given_up_sequential.given_up.spb = 40;
  measure::DriveResult given_up_repeat = given_up_sequential;
  given_up_repeat.read_mode = settings::ReadMode::Repeat;
  given_up_repeat.given_up.spb = 1;
  struct Case {
    int row;
    measure::DriveResult result;
    std::vector<std::string> drawn;
  };
  const Case cases[] = {
      {1, Done('C', "(R) first", 500.25), {"begin 10", "label C", "begin 10", "mark 1 5002", "legend 1 C (R) first"}},
      {2, cached, {"begin 11", "label D", "begin 11", "mark 2 12345", "legend 2 D (R) disk [cached]"}},
      {3, given_up_sequential, {"begin 12", "begin 12", "legend 3 C (S) no result: reads failed at 40 SPB"}},
      {7, given_up_repeat, {"begin 15", "begin 15", "legend 7 C (R) no result: reads failed at 1 SPB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    DrawingLog log;
    graph::RunGraph run_graph(log, false);
    run_graph.DriveBegun(c.row, c.result.drive.letter);
    if (c.result.completed) run_graph.DriveDone(c.result);
    else run_graph.ReadsFailed(c.result);
    EXPECT_EQ(log.drawn, c.drawn);
  }
}

// With --intervals a sweep's curve is drawn with the intervals of the
// passes so far (none under 6 passes); when the last sweep's curve has
// drawn them, the drive done does not draw them again. Passes made block by
// block tell no sweep's curve: the drive done draws them.
TEST(RunGraph, IntervalsComeWithEachSweepsCurveAndOnceWhenBlockByBlock) {
  std::array<std::vector<double>, measure::MaxSec> five{}, six{};
  five[1] = {1.0, 1.0, 1.0, 1.0, 1.0};
  six[1] = {1.0, 1.0, 1.0, 1.0, 1.0, 2.0};   // SPB 2: 1,024 bytes in 1 to 2 ms
  measure::DriveResult done = Done('C', "(R) c", 600.0);
  done.pass_times_ms = six;
  const std::vector<std::string> interval{"interval 2 5120 10240 10"};
  const std::vector<std::string> finish{"label C", "begin 10", "mark 1 6000", "legend 1 C (R) c"};

  DrawingLog swept;
  graph::RunGraph sweeps(swept, false, true);
  sweeps.DriveBegun(1, 'C');
  sweeps.CurveChanged({40.0, 60.0}, five);
  sweeps.CurveChanged({40.0, 60.0}, six);
  sweeps.DriveDone(done);
  std::vector<std::string> expected{"begin 10", "redraw 10 2 600", "redraw 10 2 600"};
  expected.insert(expected.end(), interval.begin(), interval.end());
  expected.insert(expected.end(), finish.begin(), finish.end());
  EXPECT_EQ(swept.drawn, expected);

  // The next drive, block by block, gets its lines when it is done.
  swept.drawn.clear();
  sweeps.DriveBegun(1, 'C');
  sweeps.DriveDone(done);
  expected = {"begin 10"};
  expected.insert(expected.end(), interval.begin(), interval.end());
  expected.insert(expected.end(), finish.begin(), finish.end());
  EXPECT_EQ(swept.drawn, expected);
}

}  // namespace
