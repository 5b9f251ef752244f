#include "graph/run_graph.h"

#include <algorithm>

#include "graph/legend_texts.h"
#include "measure/median_interval.h"

namespace graph {
namespace {
constexpr int kFirstCurveColour = 10;
constexpr int kLastCurveColour = 15;
}  // namespace

int CurveColour(int row) { return std::min(row + kFirstCurveColour - 1, kLastCurveColour); }

void FinishCurve(CurveSink& curves, int row, int colour, char letter, double average_kb_s,
                 const std::string& comment) {
  curves.LabelCurveEnd(letter);
  curves.BeginCurve(colour);
  curves.DrawAverageMark(row, average_kb_s);
  curves.DrawLegendText(row, letter, comment);
}

void DrawIntervals(CurveSink& curves, int colour, const std::array<std::vector<double>, measure::MaxSec>& pass_times_ms) {
  for (int spb = 1; spb <= measure::MaxSec; ++spb) {
    const auto interval = measure::MedianInterval95(pass_times_ms[static_cast<size_t>(spb - 1)]);
    if (!interval || !(interval->low_ms > 0)) continue;
    curves.DrawIntervalLine(spb, measure::RateKbS(spb, interval->high_ms), measure::RateKbS(spb, interval->low_ms), colour);
  }
}

bool RunGraph::RunBegun(double peak_kb_s, const host::clock::DateTime& begun) {
  return curves_.OpenGraph(peak_kb_s, begun);
}

void RunGraph::DriveBegun(int row, char /*letter*/) {
  row_ = row;
  colour_ = CurveColour(row);
  intervals_with_curve_ = false;
  curves_.BeginCurve(colour_);
}

void RunGraph::PassTimed(int spb, double rate_kb_s) {
  if (live_pass_points_) curves_.PlotPassPoint(spb, rate_kb_s, colour_);
}

void RunGraph::BlockDone(int spb, double rate_kb_s) { curves_.PlotCurvePoint(spb, rate_kb_s); }

// The intervals are drawn with each sweep's curve, so that they narrow on
// the screen as the passes come; the next curve takes them away with it.
void RunGraph::CurveChanged(const std::vector<double>& rates_kb_s,
                            const std::array<std::vector<double>, measure::MaxSec>& pass_times_ms) {
  curves_.RedrawCurve(colour_, rates_kb_s);
  if (!draw_intervals_) return;
  DrawIntervals(curves_, colour_, pass_times_ms);
  intervals_with_curve_ = true;
}

void RunGraph::DriveDone(const measure::DriveResult& result) {
  if (draw_intervals_ && !intervals_with_curve_) DrawIntervals(curves_, colour_, result.pass_times_ms);
  FinishCurve(curves_, row_, colour_, result.drive.letter, result.averages.linear_kb_s, LegendComment(result));
}

// The curve stays as far as it got; its legend row says why there is no
// result, with no average mark.
void RunGraph::ReadsFailed(const measure::DriveResult& result) {
  curves_.BeginCurve(colour_);
  curves_.DrawLegendText(row_, result.drive.letter, FailedReadsLegend(result));
}

}  // namespace graph
