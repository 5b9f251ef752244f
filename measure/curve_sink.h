#pragma once
// Where a rate curve is drawn: the graph's operations in its calling order.
// The test run and the log analysis draw through the same table, each with
// an instance of its own, so that a test can record what is drawn.
#include <cstdint>
#include <string>

namespace measure {

struct CurveSink {
  // ok is false when the graph could not open; scale_max is the rate at the
  // top of its axis.
  void (*open_graph)(double peak_kb_s, int32_t& scale_max, bool& ok);
  void (*begin_curve)(int colour);
  // A point above scale_max raises the axis first, everything drawn so far
  // drawn again on it; both give back the scale_max in force afterwards,
  // which the caller passes to its later calls.
  int32_t (*plot_pass_point)(int spb, double rate_kb_s, int32_t scale_max, int colour);
  int32_t (*plot_curve_point)(int spb, double rate_kb_s, int32_t scale_max);
  void (*label_curve_end)(char drive_letter);
  void (*draw_average_mark)(int row, double average_kb_s, int32_t scale_max);
  void (*draw_legend_text)(int row, char drive_letter, const std::string& comment);
};

}  // namespace measure
