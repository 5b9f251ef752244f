#pragma once
// Everything the open graph keeps between calls, in one record: its date
// line, its axis, what it has drawn (so that a raised axis can have it
// drawn again), the legend's columns and the screen's extent. The program
// makes one and hands it to the graph's functions; only graph/ reads or
// writes its members. Whether graphics is on is the virtual PC's to say
// (pc::gfx::Active).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graph/rate_axis.h"

namespace graph {

// One call of the graph since it opened, kept to be drawn again.
enum class Drawn { CurveBegin, PassPoint, CurvePoint, IntervalLine, CurveEndLabel, AverageMark, LegendText };
struct DrawnStep {
  Drawn kind = Drawn::CurveBegin;
  int spb_or_row = 0;
  double rate_kb_s = 0;   // a point's rate or an average
  int colour = 0;
  char drive_letter = 0;
  std::string comment;
  double high_kb_s = 0;   // an interval line's top
};

constexpr int kLegendRowsKept = 64;
constexpr size_t kNoCurve = static_cast<size_t>(-1);

struct GraphState {
  std::string test_date_text;    // "Test Date: Friday  1/5/124"
  std::string test_time_text;    // "  09:07:03"
  RateAxis axis{};               // the rate axis drawn: scale_max at its top
  int max_x = 639, max_y = 479, max_colour = 15;
  // Where each legend row's drive letter and comment begin: further right
  // than usual when the row's value, or the axis's widest value, would
  // reach them.
  std::array<int, kLegendRowsKept> legend_text_x{};
  std::vector<DrawnStep> drawn;
  // Where in drawn the curve a ReplaceCurve drew begins; none after any
  // other BeginCurve.
  size_t replaced_curve_at = kNoCurve;
};

}  // namespace graph
