#pragma once
// The outside operations the measurement calls: the graph screen, the log
// writer and the measurement pause. They go through this one table so that
// a test can record them; by default each entry is the program's own.
#include <cstdint>
#include <string>

#include "measure/rate_curve.h"

namespace measure {

struct MeasureCalls {
  void (*open_graph)(double peak_kb_s, int32_t& scale_max, bool& ok);
  void (*begin_curve)(int colour);
  void (*plot_pass_point)(int spb, double rate_kb_s, int32_t scale_max, int colour);
  void (*plot_curve_point)(int spb, double rate_kb_s, int32_t scale_max);
  void (*label_curve_end)(char drive_letter);
  void (*draw_average_mark)(int row, double average_kb_s, int32_t scale_max);
  void (*draw_legend_text)(int row, char drive_letter, const std::string& comment);
  void (*write_log_record)(const std::string& log_file_name, const RateCurve& curve);
  // The real-time pause after every timed read or read pair.
  void (*pause_ms)(int ms);
};

extern MeasureCalls measure_calls;

// The program's own operations, as measure_calls starts out.
MeasureCalls DefaultMeasureCalls();

}  // namespace measure
