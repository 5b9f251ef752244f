#pragma once
// The log analysis: earlier tests taken back out of a test log, listed,
// up to 28 of them graphed together, the log read as text, or its last test
// removed after a backup copy.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "measure/curve_sink.h"
#include "measure/rate_curve.h"

namespace testlog {

// Started by the menu's Analyze item, with the text screen cleared and the
// cursor hidden; returns when the user leaves the analysis.
void AnalyzeLog();

constexpr int kMaxLoggedTests = 35;   // the test table's size: codes 1-9, A-Z
constexpr int kMaxSelectedTests = 28;
constexpr int kListingPauseAfter = 20;
constexpr char kSelectionEnd = '~';

// One test read back from a log.
struct LoggedPoint {
  uint8_t spb = 0;
  double time_ms = 0;
  double rate_kb_s = 0;
};
struct LoggedTest {
  uint32_t begin_line = 0;   // 1-based line of its "Test Date:" line in the log
  std::string drive;         // "C:"
  std::string comment;       // at most 50 characters
  std::array<LoggedPoint, measure::MaxSec> points{};
};

// The code of test n (1 to 35): "1" to "9", then "A" to "Z".
char TestCode(int n);
// The test a code stands for, 0 when it is none.
int TestOfCode(char code);

// Reading a log, for its listing or for a deletion. The listing writes one
// screen row per test and pauses once after the 20th; it stops when 35 tests
// are stored. A deletion writes nothing and reads the whole log, so that it
// knows the log's true last test even past the 35 the table can hold.
enum class LogReadPurpose { Listing, Deletion };
struct LogReading {
  int open_result = 0;             // the DOS code of the open; nothing read unless 0
  std::vector<LoggedTest> tests;   // the first 35 tests, in the log's order
  int tests_in_log = 0;            // deletion: every test of the log
  uint32_t last_begin_line = 0;    // deletion: the begin line of the log's last test
  bool text_after_end_mark = false;  // deletion: lines follow an end-of-file mark, unseen
  uint32_t lines_read = 0;
};
LogReading ReadLog(const std::string& log_name, LogReadPurpose purpose);

// ReadLog with the failure handling of the analysis: a missing log says
// so and waits for Enter (false); any other failure to open it ends the
// program with exit code 1.
bool ReadLogOrStop(const std::string& log_name, LogReadPurpose purpose, LogReading& reading);

// Waits for Enter; other keys are passed over.
void WaitForEnter();

// The line-of-best-fit average of the 127 rates: the mean of the fitted
// line's values at SPB 0 and SPB 127.
double LineOfBestFitAverage(const std::array<LoggedPoint, measure::MaxSec>& points);

// The graph operations the analysis draws with: the curves' (it plots no
// pass points), then the graph actions once they are all drawn. Tests
// replace entries to see what is drawn.
struct AnalysisGraph {
  measure::CurveSink curves;
  void (*graph_actions)(bool immediate, char drive_letter, const std::string& comment);
};
extern AnalysisGraph analysis_graph;
AnalysisGraph DefaultAnalysisGraph();

}  // namespace testlog
