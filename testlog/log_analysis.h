#pragma once
// The log analysis: earlier tests taken back out of a test log, listed,
// up to 28 of them graphed together, the log read as text, or its last test
// removed after a backup copy.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/export_failure.h"
#include "graph/curve_sink.h"
#include "measure/rate_curve.h"
#include "testlog/log_reading.h"

namespace testlog {

// What ended the analysis when the program must stop on it: a log that
// could not be opened for reading, or a save or printout of its graph that
// failed. Both are answered at once, the screen as the failure left it.
struct AnalysisStop {
  int log_open_error = 0;   // its DOS code; 0 for none
  exporter::ExportFailure graph_failure;
  std::string log_name;     // the log it is about
};

// The graph operations the analysis draws with, handed in by the program:
// the curves' (it plots no pass points), then the graph actions once they
// are all drawn. Tests hand in their own to see what is drawn.
struct AnalysisGraph {
  graph::CurveSink& curves;
  std::function<exporter::ExportFailure(bool immediate, char drive_letter, const std::string& comment)> graph_actions;
};

// Started by the menu's Analyze item, with the text screen cleared and the
// cursor hidden; returns when the user leaves the analysis, or at once with
// the failure the program stops on.
AnalysisStop AnalyzeLog(const AnalysisGraph& graph, LogFiles& log_files);

constexpr int kMaxSelectedTests = 28;

// The tests' curves drawn together, in the order given, as the analysis
// draws its selection: the graph opened for the highest rate among them,
// each curve in its colour with its end label, average mark and legend row.
// False when the graph could not open.
bool DrawTestsTogether(graph::CurveSink& curves, const std::vector<const LoggedTest*>& tests,
                       const host::clock::DateTime& opened);
// The colour the analysis draws its nth curve in (from 1).
int CurveColourOf(int n);
constexpr char kSelectionEnd = '~';

// The line-of-best-fit average of the 127 rates: the mean of the fitted
// line's values at SPB 0 and SPB 127.
double LineOfBestFitAverage(const std::array<LoggedPoint, measure::MaxSec>& points);

}  // namespace testlog
