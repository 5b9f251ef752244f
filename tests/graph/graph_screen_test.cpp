// The graph screen on the frame buffer: where the frame, the axes, the
// curves, the labels and the legend land, for classic and fast drives.
#include "graph/graph_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "console/text_utils.h"
#include "graph/palette.h"
#include "host/clock.h"
#include "frontend/frontend.h"
#include "pc/graphics.h"
#include "pc/key_script.h"
#include "pc/keyboard.h"
#include "frontend/snap.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "tests/graph/frame_probe.h"
#include "tests/support/run_program.h"
#include "tests/support/headless_front_end.h"
#include "pc/machine_clock.h"

namespace {

namespace gfx = pc::gfx;
using graphtest::At;
using graphtest::Ink;
using graphtest::ShowsText;

// The graph's record and the palettes, as the program hands them to the graph.
graph::GraphState state;
graph::Palettes palettes;

const std::string kRateCaption = "Data Transfer Rate (KBytes/second)";

// Friday 5 January 2024, 09:07:03.
const host::clock::DateTime kFriday{2024, 1, 5, 5, 9, 7, 3, 0};

class GraphScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartHeadless();
    pc::con::SetTextMode();
    palettes = graph::ShownPalettes();
    pc::clock::SetFixedNow(&kFriday);
  }
  void TearDown() override {
    if (gfx::Active()) graph::LeaveGraphics();
    pc::clock::SetFixedNow(nullptr);
    testsupport::SnapInto("");
  }
  int32_t Open(double peak) {
    EXPECT_TRUE(graph::OpenGraph(state, palettes, peak, kFriday));
    return state.axis.scale_max;
  }
};

std::string ScreenRow(int row) {
  std::string text;
  for (const auto& cell : pc::machine.text[static_cast<size_t>(row)]) text += static_cast<char>(cell.character);
  return text;
}

bool ScreenShows(const std::string& text) {
  for (int row = 0; row < pc::kTextRows; ++row)
    if (ScreenRow(row).find(text) != std::string::npos) return true;
  return false;
}

// The rows in x = 90 (left of the plot area) where a dotted line starts.
std::vector<int> DottedRows() {
  std::vector<int> rows;
  for (int y = 26; y < 410; ++y)
    if (At(90, y) == 15) rows.push_back(y);
  return rows;
}

TEST_F(GraphScreen, TheFrameTitleAxesAndDateLieInTheirPlaces) {
  EXPECT_EQ(Open(1234.0), 1500);
  EXPECT_TRUE(gfx::Active());
  EXPECT_EQ(pc::machine.mode, pc::VideoMode::Graphics640x480);

  EXPECT_TRUE(ShowsText(12, 2, "Ratebox v2.0 - Data Transfer Rate Test        Copyright (c) 1994 Ratebox Team",
                        14, 0, 0, 639, 12));
  // The outer border and the plot area.
  for (int x = 0; x <= 639; ++x) {
    EXPECT_EQ(At(x, 13), 15);
    EXPECT_EQ(At(x, 466), 15);
  }
  for (int y = 25; y <= 410; ++y) {
    EXPECT_EQ(At(95, y), 15);
    EXPECT_EQ(At(630, y), 15);
  }
  // The dashed block-size grid with its ticks below the plot area.
  for (int i = 1; i <= 26; ++i) {
    const int x = 95 + 20 * i;
    EXPECT_EQ(At(x, 26), 15) << x;
    EXPECT_EQ(At(x, 30), 0) << x;      // 5 drawn, 3 skipped
    EXPECT_EQ(At(x, 413), 15) << x;    // the tick's end
    EXPECT_EQ(At(x, 414), 0) << x;
  }
  EXPECT_EQ(At(635, 26), 0);
  EXPECT_TRUE(ShowsText(89, 418, "0", 15, 80, 415, 100, 430));
  EXPECT_TRUE(ShowsText(601, 418, "130", 15, 595, 415, 630, 430));
  EXPECT_TRUE(ShowsText(196, 435, "Block Size in Sectors ( 2 Sectors = 1 KByte )", 15, 1, 431, 638, 445));
  EXPECT_TRUE(ShowsText(17, 75, kRateCaption, 15, 1, 14, 30, 445, true));

  EXPECT_EQ(state.test_date_text, "Test Date: Friday  1/5/124");
  EXPECT_EQ(state.test_time_text, "  09:07:03");
  EXPECT_TRUE(ShowsText(15, 452, "Test Date: Friday  1/5/124  09:07:03", 15, 1, 448, 638, 463));

  // Labels every 64 pixels, dotted lines every 32.
  const std::pair<const char*, int> labels[] = {{"1,500", 25}, {"1,250", 89}, {"1,000", 153},
                                                {"750", 217},   {"500", 281},   {"250", 345}};
  for (const auto& [text, y] : labels) {
    const int width = 8 * static_cast<int>(std::string(text).size());
    EXPECT_TRUE(ShowsText(90 - width, y - 4, text, 15, 40, y - 6, 89, y + 5)) << text;
  }
  EXPECT_TRUE(Ink(40, 375, 89, 409).Empty());   // no "0" label
  std::vector<int> expected;
  for (int y = 57; y <= 377; y += 32) expected.push_back(y);
  EXPECT_EQ(DottedRows(), expected);
  EXPECT_EQ(At(91, 57), 0);
  EXPECT_EQ(At(98, 57), 15);
}

TEST_F(GraphScreen, APeakOfNothingGivesTheSmallestAxis) {
  EXPECT_EQ(Open(0.0), 500);
  EXPECT_TRUE(ShowsText(66, 21, "500", 15, 40, 19, 89, 30));
  EXPECT_TRUE(ShowsText(66, 213, "250", 15, 40, 200, 89, 230));
  EXPECT_EQ(DottedRows(), (std::vector<int>{121, 217, 313}));
}

TEST_F(GraphScreen, CurvePointsMapBlockSizeAndRateWithHalvesRoundedUp) {
  Open(1234.0);
  graph::BeginCurve(state, 10);
  // 750 x 385 / 1500 = 192.5, which rounds away from zero to 193.
  graph::PlotCurvePoint(state, 127, 750.0);
  EXPECT_EQ(At(603, 217), 10);
  EXPECT_EQ(At(95, 410), 10);       // from the origin
  EXPECT_EQ(At(349, 313), 10);      // through the middle
  // A rate of exactly ScaleMax lies on the top edge and keeps the axis.
  graph::PlotPassPoint(state, 64, 1500.0, 12);
  EXPECT_EQ(state.axis.scale_max, 1500);
  EXPECT_EQ(At(351, 25), 12);
  graph::PlotCurvePoint(state, 127, 0.0);   // the pen stayed on the last point
  EXPECT_EQ(state.axis.scale_max, 1500);
  EXPECT_EQ(At(603, 300), 10);
  graph::PlotCurvePoint(state, 100, 1500.0);
  EXPECT_EQ(state.axis.scale_max, 1500);
  EXPECT_EQ(At(495, 25), 10);
  EXPECT_TRUE(ShowsText(50, 21, "1,500", 15, 40, 19, 89, 30));
}

// Two drives' calls, as the test run makes them: the first drive's curve at
// `low` finished with its label, average and legend, then the second's curve
// at 1.2 low up to SPB 40, a pass point at `high` at SPB 41 and the rest of
// its curve at 0.9 high. Gives the axis's top at the end.
int32_t DrawTwoDrives(double low, double high) {
  graph::BeginCurve(state, 10);
  for (int s = 1; s <= 127; ++s) graph::PlotCurvePoint(state, s, low);
  graph::LabelCurveEnd(state, 'C');
  graph::BeginCurve(state, 10);
  graph::DrawAverageMark(state, 1, low);
  graph::DrawLegendText(state, 1, 'C', "(R) first_drive");
  graph::BeginCurve(state, 11);
  for (int s = 1; s <= 40; ++s) graph::PlotCurvePoint(state, s, 1.2 * low);
  graph::PlotPassPoint(state, 41, high, 11);
  for (int s = 41; s <= 127; ++s) graph::PlotCurvePoint(state, s, 0.9 * high);
  return state.axis.scale_max;
}

TEST_F(GraphScreen, APointAboveTheAxisRedrawsTheGraphSoFarOnTheAxisItsRateChooses) {
  EXPECT_EQ((Open(1234.0), DrawTwoDrives(750.0, 2600.0)), 3000);

  // The axis of 3,000: labels every 500, 64 pixels apart.
  const std::pair<const char*, int> labels[] = {{"3,000", 25}, {"2,500", 89}, {"2,000", 153},
                                                {"1,500", 217}, {"1,000", 281}, {"500", 345}};
  for (const auto& [text, y] : labels) {
    const int width = 8 * static_cast<int>(std::string(text).size());
    EXPECT_TRUE(ShowsText(90 - width, y - 4, text, 15, 40, y - 6, 89, y + 5)) << text;
  }
  std::vector<int> dotted;
  for (int y = 57; y <= 377; y += 32) dotted.push_back(y);
  EXPECT_EQ(DottedRows(), dotted);
  EXPECT_TRUE(ShowsText(17, 75, kRateCaption, 15, 1, 14, 30, 445, true));

  // The first drive at its new height: 750 x 385 / 3000 = 96.25, y = 314,
  // and nothing left where it stood on the axis of 1,500 (y = 217).
  EXPECT_EQ(At(351, 314), 10);
  EXPECT_EQ(At(351, 217), 0);
  EXPECT_TRUE(ShowsText(608, 314, "C:", 10, 607, 314, 625, 322));
  for (const int y : {313, 315}) {   // the average's mark, 11 long and 3 thick
    EXPECT_EQ(At(105, y), 10);
    EXPECT_EQ(At(107, y), 0);
  }
  EXPECT_TRUE(ShowsText(135, 391, "750", 10, 134, 388, 164, 400));
  EXPECT_TRUE(ShowsText(190, 391, "C: (R) first drive", 10, 181, 388, 191 + 8 * 18, 400));
  // The second drive below SPB 41 at 900 (y = 294), its pass point at 2,600
  // (y = 76) and its curve on at 2,340 (y = 110).
  EXPECT_EQ(At(255, 294), 11);
  EXPECT_EQ(At(259, 76), 11);
  EXPECT_EQ(At(603, 110), 11);
  // Nothing stands above the plot area.
  EXPECT_TRUE(Ink(95, 14, 638, 24).Empty());
}

// However the axis rose, the screen is the one a graph opened on that axis
// shows after the same calls, for the classic axis and the fast one (whose
// wide labels move the rate caption and the legend's text).
TEST_F(GraphScreen, ARaisedAxisShowsWhatAGraphOpenedOnItShows) {
  struct Case {
    double peak, low, high;
    int32_t raised;
  };
  for (const Case& c : {Case{1234.0, 750.0, 2600.0, 3000}, Case{765000.0, 600000.0, 3100000.0, 3500000},
                        Case{20000.0, 15000.0, 40000.0, 45000}}) {
    SCOPED_TRACE(c.high);
    EXPECT_EQ((Open(c.peak), DrawTwoDrives(c.low, c.high)), c.raised);
    const auto raised = pc::machine.frame;
    graph::LeaveGraphics();
    EXPECT_EQ((Open(c.high), DrawTwoDrives(c.low, c.high)), c.raised);
    EXPECT_TRUE(raised == pc::machine.frame);
    graph::LeaveGraphics();
  }
}

// A curve drawn whole again after every sweep: the one before it goes, the
// pass points and the other drives' curves stay.
TEST_F(GraphScreen, AReplacedCurveTakesThePlaceOfTheOneBeforeAndRaisesTheAxisWhenItMust) {
  Open(1234.0);   // the axis of 1,500
  graph::BeginCurve(state, 10);
  for (int s = 1; s <= 127; ++s) graph::PlotCurvePoint(state, s, 375.0);   // a first drive at y = 314 (96.25 up)
  graph::LabelCurveEnd(state, 'C');
  graph::BeginCurve(state, 11);
  graph::PlotPassPoint(state, 64, 1200.0, 11);   // y = 410 - 308 = 102
  graph::ReplaceCurve(state, 11, std::vector<double>(127, 750.0));   // y = 217
  EXPECT_EQ(At(351, 217), 11);
  graph::ReplaceCurve(state, 11, std::vector<double>(127, 1125.0));  // y = 121 (288.75 up)
  EXPECT_EQ(At(351, 121), 11);
  EXPECT_EQ(At(351, 217), 0) << "the curve before is gone";
  EXPECT_EQ(At(351, 314), 10) << "the first drive's curve stays";
  EXPECT_EQ(At(351, 102), 11) << "the pass point stays";
  EXPECT_EQ(state.axis.scale_max, 1500);

  // Above the axis: the graph is drawn again on the axis the curve asks for.
  graph::ReplaceCurve(state, 11, std::vector<double>(127, 2600.0));
  EXPECT_EQ(state.axis.scale_max, 3000);
  EXPECT_EQ(At(351, 76), 11);    // 2,600 x 385 / 3,000 = 333.67
  EXPECT_EQ(At(351, 121), 0);
  EXPECT_EQ(At(351, 362), 10);   // the first drive at 375: 48.125 up
  EXPECT_TRUE(ShowsText(50, 21, "3,000", 15, 40, 19, 89, 30));

  // A curve begun after it is a new one: the replaced one stays.
  graph::LabelCurveEnd(state, 'D');
  graph::BeginCurve(state, 12);
  graph::ReplaceCurve(state, 12, std::vector<double>(127, 1500.0));
  EXPECT_EQ(At(351, 76), 11);
  EXPECT_EQ(At(351, 217), 12);   // 1,500 x 385 / 3,000 = 192.5, 193 up
}

TEST_F(GraphScreen, RatesBeyondTheLargestAxisStayClipped) {
  const int32_t scale_max = Open(49000000.0);
  ASSERT_EQ(scale_max, 50000000);
  const auto before = pc::machine.frame;
  graph::BeginCurve(state, 12);
  graph::PlotPassPoint(state, 10, 6e7, 12);
  EXPECT_EQ(state.axis.scale_max, scale_max);
  EXPECT_TRUE(before == pc::machine.frame);
  graph::PlotCurvePoint(state, 10, 6e7);
  EXPECT_EQ(state.axis.scale_max, scale_max);
  EXPECT_TRUE(Ink(95, 14, 638, 24).Empty());
  EXPECT_FALSE(Ink(96, 25, 629, 25, 12).Empty());   // the line runs into the top edge
}

TEST_F(GraphScreen, TheDriveLabelClearsItsBoxRightOfTheLastPoint) {
  Open(1234.0);
  graph::BeginCurve(state, 11);
  for (int s = 1; s <= 127; ++s) graph::PlotCurvePoint(state, s, 750.0);
  for (const auto& [x, y] : {std::pair{606, 220}, {607, 217}, {625, 225}, {626, 225}, {616, 226}})
    pc::machine.frame[static_cast<size_t>(y * 640 + x)] = 3;
  graph::LabelCurveEnd(state, 'C');
  EXPECT_TRUE(ShowsText(608, 217, "C:", 11, 607, 217, 625, 225));
  EXPECT_EQ(At(606, 220), 3);
  EXPECT_EQ(At(626, 225), 3);
  EXPECT_EQ(At(616, 226), 3);
  EXPECT_EQ(At(630, 221), 15);     // the plot area's edge is untouched
}

TEST_F(GraphScreen, TheAverageMarksTheAxisAndTheLegendShowsValueLetterAndComment) {
  Open(1234.0);
  graph::BeginCurve(state, 10);
  gfx::SetLineSettings(gfx::LineSettings{gfx::LineStyle::Dashed, 0, 1});
  graph::DrawAverageMark(state, 1, 1234.5);
  EXPECT_EQ(gfx::CurrentLineSettings().style, gfx::LineStyle::Dashed);
  // 1234.5 x 385 / 1500 = 316.9: the mark 11 long and 3 thick at y = 93.
  EXPECT_EQ(Ink(96, 80, 120, 100, 10), (graphtest::Box{96, 92, 105, 94}));
  EXPECT_EQ(At(95, 93), 10);
  EXPECT_TRUE(ShowsText(135, 391, "1,235", 10, 134, 388, 180, 400));

  graph::DrawLegendText(state, 1, 'C', "(R) MD-123_with_cache");
  EXPECT_TRUE(ShowsText(190, 391, "C: (R) MD-123 with cache", 10, 181, 388, 191 + 8 * 24, 400));
  graph::DrawLegendText(state, 28, 'D', "last row");
  EXPECT_TRUE(ShowsText(190, 40, "D: last row", 10, 181, 37, 191 + 8 * 11, 49));
}

// The y of a point of the axis of 1,500: 410 - R(rate x 385 / 1500).
int PointY(double rate_kb_s) { return 410 - static_cast<int>(std::lround(rate_kb_s * 385.0 / 1500.0)); }

// The first drive's curve runs low under the second drive's legend row
// (y = 382) from SPB 10 to 60; the second runs high. Each drive's average
// and legend come after its curve, as in a test run.
constexpr double kUnderRowTwo = 109.0;   // y = 382
void DrawCurveUnderTheNextLegendRow() {
  graph::BeginCurve(state, 10);
  for (int s = 1; s <= 127; ++s) graph::PlotCurvePoint(state, s, s >= 10 && s <= 60 ? kUnderRowTwo : 1200.0);
  graph::LabelCurveEnd(state, 'C');
  graph::BeginCurve(state, 10);
  graph::DrawAverageMark(state, 1, 1100.0);
  graph::DrawLegendText(state, 1, 'C', "(R) first");
  graph::BeginCurve(state, 11);
  for (int s = 1; s <= 127; ++s) graph::PlotCurvePoint(state, s, 1300.0);
  graph::LabelCurveEnd(state, 'D');
  graph::BeginCurve(state, 11);
  graph::DrawAverageMark(state, 2, 1300.0);
  graph::DrawLegendText(state, 2, 'D', "(R) a comment long enough to lie over the low part");
}

// Every pixel the first curve's flat low stretch puts on row y, from SPB 11
// to 59 (the steps to and from it run up and down at their ends), where no
// legend letter lies within a pixel of it.
void ExpectLowStretchShowsAround(int y, int colour, const std::vector<graphtest::Letters>& labels) {
  for (int x = 95 + 4 * 11; x <= 95 + 4 * 59; ++x) {
    const bool near = std::any_of(labels.begin(), labels.end(), [&](const graphtest::Letters& l) { return l.Near(x, y); });
    if (!near) {
      EXPECT_EQ(At(x, y), colour) << "x " << x;
    }
  }
}

// A curve through a legend row drawn before or after it: the row's letters
// read exactly, outlined in the background, and the curve shows everywhere
// more than a pixel away from them, on the axis it opened with and after a
// raised axis drew everything again.
TEST_F(GraphScreen, TheLegendReadsOverTheCurvesAndTheCurvesShowAroundIt) {
  using graphtest::Letters;
  using graphtest::ShowsLabel;
  ASSERT_EQ(Open(1234.0), 1500);
  ASSERT_EQ(PointY(kUnderRowTwo), 382);
  DrawCurveUnderTheNextLegendRow();
  const std::string row_two_text = "D: (R) a comment long enough to lie over the low part";
  EXPECT_TRUE(ShowsLabel(135, 378, "1,300", 11));
  EXPECT_TRUE(ShowsLabel(190, 378, row_two_text, 11));
  EXPECT_TRUE(ShowsLabel(135, 391, "1,100", 10));
  EXPECT_TRUE(ShowsLabel(190, 391, "C: (R) first", 10));
  ExpectLowStretchShowsAround(382, 10, {Letters{135, 378, "1,300"}, Letters{190, 378, row_two_text}});
  // Outside the boxes nothing changed: the grid's dotted line at y = 377
  // beside the value box, and the end labels.
  EXPECT_EQ(At(122, 377), 15);
  EXPECT_TRUE(ShowsText(608, PointY(1200.0), "C:", 10, 607, PointY(1200.0), 625, PointY(1200.0) + 8));

  // A later curve through row 1 (y = 395) leaves its letters as they were.
  graph::BeginCurve(state, 12);
  for (int s = 1; s <= 127; ++s) graph::PlotCurvePoint(state, s, s >= 10 && s <= 60 ? 58.44 : 1000.0);
  EXPECT_TRUE(ShowsLabel(135, 391, "1,100", 10));
  EXPECT_TRUE(ShowsLabel(190, 391, "C: (R) first", 10));
  for (int x = 95 + 4 * 11; x <= 95 + 4 * 59; ++x)
    if (!Letters{135, 391, "1,100"}.Near(x, 395) && !Letters{190, 391, "C: (R) first"}.Near(x, 395)) {
      EXPECT_EQ(At(x, 395), 12) << "x " << x;
    }

  // A pass point above the axis redraws the graph on the axis of 2,500:
  // the first low stretch at its new height (109 x 385 / 2500 = 16.8,
  // y = 393), under row 1 now, which reads over it all the same.
  graph::PlotPassPoint(state, 70, 2100.0, 12);
  EXPECT_EQ(state.axis.scale_max, 2500);
  EXPECT_TRUE(ShowsLabel(135, 391, "1,100", 10));
  EXPECT_TRUE(ShowsLabel(190, 391, "C: (R) first", 10));
  EXPECT_TRUE(ShowsLabel(190, 378, row_two_text, 11));
}

// Twenty-eight curves, each rising across every legend row, drawn as an
// analysis draws them (each curve, then its average and legend row): at the
// end every row's number and text read as the font has them, over the
// curves drawn before and after them, and the curves show between rows.
TEST_F(GraphScreen, TwentyEightLegendRowsReadOverTheCurvesThatCrossThem) {
  ASSERT_EQ(Open(1234.0), 1500);
  struct Row {
    std::string value, text;
  };
  std::vector<Row> rows;
  for (int k = 1; k <= 28; ++k) {
    const int colour = k <= 6 ? 9 + k : 15;
    graph::BeginCurve(state, colour);
    for (int s = 1; s <= 127; ++s) graph::PlotCurvePoint(state, s, 1500.0 * s / 127.0 * (0.5 + 0.02 * k));
    graph::LabelCurveEnd(state, 'C');
    graph::BeginCurve(state, colour);
    const double average = 1000.0 + 7.0 * k;
    graph::DrawAverageMark(state, k, average);
    graph::DrawLegendText(state, k, 'C', "(R) test number " + std::to_string(k));
    rows.push_back({console::NumberText(std::llround(average)), "C: (R) test number " + std::to_string(k)});
  }
  for (int k = 1; k <= 28; ++k) {
    SCOPED_TRACE(k);
    const int colour = k <= 6 ? 9 + k : 15;
    const int top = 395 - 13 * (k - 1) - 4;
    EXPECT_TRUE(graphtest::ShowsLabel(135, top, rows[static_cast<size_t>(k - 1)].value, colour));
    EXPECT_TRUE(graphtest::ShowsLabel(190, top, rows[static_cast<size_t>(k - 1)].text, colour));
  }
  // Between rows 1 and 2 (y = 388, clear of both rows' letters and outlines)
  // the curves that cross there show in the legend's boxes.
  EXPECT_FALSE(Ink(134, 388, 400, 388).Empty());
}

TEST_F(GraphScreen, TheFooterRedrawsTheMessageBarAndLeavesTheInsideAsWindow) {
  Open(1234.0);
  graph::ShowFooter("Saving the screen");
  EXPECT_TRUE(ShowsText(319 - 67, 469, "Saving the screen", 15, 1, 467, 638, 478));
  EXPECT_EQ(At(0, 479), 15);
  EXPECT_EQ(At(639, 470), 15);
  const gfx::Window w = gfx::CurrentWindow();
  EXPECT_EQ(w.left, 1);
  EXPECT_EQ(w.top, 13);
  EXPECT_EQ(w.right, 638);
  EXPECT_EQ(w.bottom, 466);
}

// For fast drives the rate labels are wide; the caption must stay clear of
// them and every legend part inside its box.
TEST_F(GraphScreen, FastDrivesKeepLabelsCaptionAndLegendApart) {
  struct Case {
    double peak;
    int32_t scale_max;
    int caption_left;
  };
  const Case cases[] = {{765000.0, 800000, 17}, {3100000.0, 3500000, 2}, {10000000.0, 12000000, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.peak);
    EXPECT_EQ(Open(c.peak), c.scale_max);
    // Left of the labels' widest reach there is only the caption.
    const int widest = 8 * static_cast<int>(console::NumberText(c.scale_max).size());
    EXPECT_GT(90 - widest, c.caption_left + 7);
    EXPECT_TRUE(ShowsText(c.caption_left, 75, kRateCaption, 15, 1, 14, 90 - widest - 1, 445, true));
    EXPECT_TRUE(ShowsText(90 - widest, 21, console::NumberText(c.scale_max), 15, 90 - widest - 1, 14, 89, 30));

    graph::BeginCurve(state, 12);
    const double average = c.peak * 0.8;
    graph::DrawAverageMark(state, 1, average);
    const std::string value = console::NumberText(static_cast<int64_t>(average));
    graph::DrawLegendText(state, 1, 'C', std::string(50, 'M'));
    const int value_width = 8 * static_cast<int>(value.size());
    EXPECT_TRUE(ShowsText(135, 391, value, 12, 134, 388, 140 + value_width, 400));
    // The letter and comment move right, clear of the widest value of the
    // axis, and are cut at the plot area's edge.
    const int text_x = 135 + std::max(widest, value_width) + 8;
    EXPECT_GT(text_x - 1, 140 + value_width);
    const size_t room = static_cast<size_t>((628 - text_x) / 8);
    EXPECT_TRUE(ShowsText(text_x, 391, ("C: " + std::string(50, 'M')).substr(0, room), 12, text_x - 1, 388,
                          text_x + 1 + 8 * static_cast<int>(room), 400));
    EXPECT_TRUE(Ink(630, 380, 639, 410, 12).Empty());
    for (int y = 386; y <= 402; ++y) EXPECT_EQ(At(630, y), 15) << y;
    graph::LeaveGraphics();
  }
}

TEST_F(GraphScreen, ValuesThatFitKeepTheClassicLegendColumn) {
  const int32_t scale_max = Open(60000.0);   // labels up to 70,000
  EXPECT_EQ(scale_max, 70000);
  graph::BeginCurve(state, 13);
  graph::DrawAverageMark(state, 2, 65432.0);
  graph::DrawLegendText(state, 2, 'E', "fits");
  EXPECT_TRUE(ShowsText(135, 378, "65,432", 13, 134, 375, 188, 387));
  EXPECT_TRUE(ShowsText(190, 378, "E: fits", 13, 189, 375, 191 + 8 * 7, 387));
  EXPECT_TRUE(ShowsText(17, 75, kRateCaption, 15, 1, 14, 30, 445, true));
}

TEST_F(GraphScreen, AFailedSwitchIntoGraphicsSaysWhyAndDrawsNothing) {
  struct Case {
    bool at_register;
    int code;
    const char* message;
  };
  const Case cases[] = {{true, gfx::kNotInstalled, "EGA/VGA : Graphics driver not installed"},
                        {false, gfx::kNotDetected, "Graphics init error: Graphics hardware not detected"}};
  for (const Case& c : cases) {
    pc::con::SetTextMode();
    if (c.at_register) gfx::InjectRegisterFailure(c.code);
    else gfx::InjectStartFailure(c.code);
    EXPECT_FALSE(graph::OpenGraph(state, palettes, 1000.0, kFriday));
    EXPECT_FALSE(gfx::Active());
    EXPECT_EQ(pc::machine.mode, pc::VideoMode::Text80x25);
    EXPECT_TRUE(ScreenShows(c.message)) << c.message;
  }
  gfx::InjectStartFailure(gfx::kNotDetected);
  graph::ShowMakerPanel(palettes);
  EXPECT_EQ(pc::machine.mode, pc::VideoMode::Text80x25);
}

TEST_F(GraphScreen, PictureScreensShowTheirPicturesAndEndInTextMode) {
  testsupport::TempDir dir;
  testsupport::SnapInto(dir.path());
  graph::ShowMakerPanel(palettes);
  EXPECT_FALSE(gfx::Active());
  EXPECT_EQ(pc::machine.mode, pc::VideoMode::Text80x25);
  // The text screen before the switch, then the panel as it went dark.
  const auto panel_snaps = testsupport::SnapFiles(dir.path());
  ASSERT_EQ(panel_snaps.size(), 2u);
  EXPECT_NE(panel_snaps[0].find(".txt"), std::string::npos);
  EXPECT_NE(panel_snaps[1].find(".png"), std::string::npos);

  pc::keyboard::SetScript(pc::keys::ParseKeyScript("<Enter>").keys);
  graph::ShowFormulaScreens(palettes);
  EXPECT_FALSE(gfx::Active());
  EXPECT_EQ(pc::machine.mode, pc::VideoMode::Text80x25);
  const auto snaps = testsupport::SnapFiles(dir.path());
  ASSERT_GE(snaps.size(), 2u);
  EXPECT_NE(snaps.back().find(".png"), std::string::npos);
}

}  // namespace
