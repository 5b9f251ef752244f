#pragma once
// Reading a test log back: the tests found in it, listed one screen row each
// while they are read for the analysis, or counted for a deletion.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "measure/rate_curve.h"
#include "testlog/log_files.h"

namespace testlog {

constexpr int kMaxLoggedTests = 35;   // the test table's size: codes 1-9, A-Z
constexpr int kListingPauseAfter = 20;

// One test read back from a log.
struct LoggedPoint {
  uint8_t spb = 0;
  double time_ms = 0;
  double rate_kb_s = 0;
};
struct LoggedTest {
  uint32_t begin_line = 0;   // 1-based line of its "Test Date:" line in the log
  std::string drive;         // "C:"
  std::string drive_words;   // what the drive line says after the letter: "median of passes; ..."
  std::string comment;       // at most 50 characters
  bool unsteady = false;      // the drive line carries " [unsteady]"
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
LogReading ReadLog(LogFiles& log_files, const std::string& log_name, LogReadPurpose purpose);

// ReadLog with the analysis' answer to a log that cannot be opened: a
// missing log says so and waits for Enter. Answers true when the log was
// read. Any other failure to open it is left in reading.open_result for the
// program to stop on (see LogOpenFailure); nothing is written for it.
bool ReadLogForAnalysis(LogFiles& log_files, const std::string& log_name, LogReadPurpose purpose, LogReading& reading);
// The DOS code of a failed open that ends the program, 0 for none (a log
// read, or a missing one, which is only reported).
int LogOpenFailure(const LogReading& reading);

// Drops the keys typed ahead, then waits for Enter.
void FlushAndWaitForEnter();

}  // namespace testlog
