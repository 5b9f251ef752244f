#pragma once
// The graph of a test run: what the measurement tells, drawn on a curve
// sink. Here the graph chooses each drive's colour (by its row in the drive
// list), the texts of its legend row, and the order of the curve's end
// label, its average mark and its legend.
#include <array>
#include <string>
#include <vector>

#include "graph/curve_sink.h"
#include "measure/measure_events.h"

namespace graph {

// Light green for the first drive, then cyan, red, magenta, yellow, and
// white for the sixth and all later ones.
int CurveColour(int row);

// A finished curve's end, the same for a measured drive and a logged test:
// the letter at the curve's end, then legend row row, the average mark in
// the curve's colour before the comment.
void FinishCurve(CurveSink& curves, int row, int colour, char letter, double average_kb_s,
                 const std::string& comment);

// Each block size's 95% interval of the median of its passes, as rates
// (the interval's low time is the top end), drawn in colour; nothing for a
// block size of fewer than 6 passes.
void DrawIntervals(CurveSink& curves, int colour, const std::array<std::vector<double>, measure::MaxSec>& pass_times_ms);

class RunGraph final : public measure::MeasureEvents {
 public:
  // live_pass_points: every pass is plotted as a dot, not only the curve.
  // draw_intervals: each block size's 95% interval of the median, from its
  // passes, is drawn at its point: with each sweep's curve as the passes
  // so far give it, and once the drive is done.
  RunGraph(CurveSink& curves, bool live_pass_points, bool draw_intervals = false)
      : curves_(curves), live_pass_points_(live_pass_points), draw_intervals_(draw_intervals) {}

  bool RunBegun(double peak_kb_s, const host::clock::DateTime& begun) override;
  void DriveBegun(int row, char letter) override;
  void PassTimed(int spb, double rate_kb_s) override;
  void BlockDone(int spb, double rate_kb_s) override;
  void CurveChanged(const std::vector<double>& rates_kb_s,
                    const std::array<std::vector<double>, measure::MaxSec>& pass_times_ms) override;
  void DriveDone(const measure::DriveResult& result) override;
  void ReadsFailed(const measure::DriveResult& result) override;

 private:
  CurveSink& curves_;
  bool live_pass_points_;
  bool draw_intervals_;
  int row_ = 0;        // the drive being measured
  int colour_ = 0;     // its curve's
  // The intervals stand with the last sweep's curve, from the passes the
  // drive ended with: the drive done draws them no second time.
  bool intervals_with_curve_ = false;
};

}  // namespace graph
