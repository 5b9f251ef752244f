#pragma once
// The test log's format: the one place that says how a log looks, used by
// its writer, its viewer and its analysis.
//
// A log is text in the PC character set, lines ended by CR LF (a reader also
// takes LF alone; the character 26 ends the text). It is a header of five
// lines, written once when the file is created, then one record of 143
// lines per measured drive:
//
//   1      "Test Date: Wednesday  2/3/93"        (the day the run began; year - 1900)
//   2      "Time:   09:05:03"                    (the time it began)
//   3      "Testing drive volume C: "
//   4      "Comment:"
//   5      the comment, mode tag first: "(R) ..." or "(S) ..."
//   6      "Passes made for each increment = 9"
//   7      "Calibration sector = 12"
//   8      "drive  SPB       ms      Kb/sec"
//   9-135  one row per SPB 1..127:
//            cols 1-4 drive number, 5-9 SPB, 10-21 time in ms (6 decimals),
//            22-33 rate in KB/s (3 decimals), each right-aligned
//   136-140 a 57-character label, then its number from column 58:
//            total bytes (with commas), total time (6 decimals in 12),
//            life, area and linear averages (3 decimals in 9)
//   141    empty
//   142    48 hyphens
//   143    empty
//
// A number wider than its field takes the columns it needs and pushes the
// rest of its line to the right. The drive number and SPB always fit, so a
// row's time still starts at column 10; it always carries 6 decimals, which
// is where the rate begins when the time has eaten the blanks before it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "measure/drive_result.h"
#include "measure/rate_curve.h"
#include "measure/reported_figures.h"
#include "host/clock.h"
#include "host/files.h"

namespace testlog {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kEndOfFileMark = 26;
constexpr size_t kMarkSearchBytes = 128;   // a mark is looked for in the last 128 bytes

// Header.
constexpr int kHeaderLines = 5;
constexpr std::string_view kTitleLine = " Ratebox v2.0 - Data Transfer Rate Test ";
constexpr std::string_view kNoticeLine = " Measures the read rate of disk drives ";
constexpr std::string_view kRightsLine = " Free to copy, use and share unchanged ";
constexpr size_t kHeaderBlankLength = 39;

// Record.
constexpr int kRecordLines = 143;
constexpr int kTableRows = measure::MaxSec;
constexpr int kTableFirstLine = 9;          // record line of SPB 1
constexpr std::string_view kDatePrefix = "Test Date:";
constexpr std::string_view kTimePrefix = "Time:";
constexpr std::string_view kTimeLineStart = "Time: ";
constexpr std::string_view kDrivePrefix = "Testing drive volume";
constexpr std::string_view kDriveLineStart = "Testing drive volume ";
constexpr size_t kDriveTextColumn = 22;     // the letter and ":" in columns 22 and 23
constexpr size_t kDriveTextLength = 2;
constexpr std::string_view kCommentPrefix = "Comment:";
constexpr size_t kMaxCommentLength = 50;
constexpr std::string_view kPassesLabel = "Passes made for each increment = ";
constexpr std::string_view kCalibrationLabel = "Calibration sector = ";
constexpr std::string_view kTableHeading = "drive  SPB       ms      Kb/sec";

// Table row fields: width and decimals; the 1-based columns of the time and
// the rate when every field fits.
constexpr int kDriveNumberWidth = 4;
constexpr int kSpbWidth = 5;
constexpr int kTimeWidth = 12;
constexpr int kTimeDecimals = measure::kReportedMsDecimals;
constexpr int kRateWidth = 12;
constexpr int kRateDecimals = measure::kReportedKbSDecimals;
constexpr size_t kTimeColumn = 10;
constexpr size_t kRateColumn = 22;
constexpr size_t kRowLength = 33;

// The summary lines 136 to 140: labels of 57 characters.
constexpr size_t kSummaryLabelLength = 57;
constexpr std::string_view kTotalBytesLabel =
    "           Total bytes (all passes) to test this drive = ";
constexpr std::string_view kTotalTimeLabel =
    "            Total time (all passes) to test this drive = ";
constexpr std::string_view kLifeLabel =
    "           Average transfer rate over Life of the test = ";
constexpr std::string_view kAreaLabel =
    "Average based on the Differential Area under the curve = ";
constexpr std::string_view kLinearLabel =
    " Average based on Linear Regression \"line of best fit\" = ";
constexpr int kTotalTimeWidth = 12;
constexpr int kTotalTimeDecimals = measure::kReportedMsDecimals;
constexpr int kAverageWidth = 9;
constexpr int kAverageDecimals = measure::kReportedKbSDecimals;
constexpr size_t kSeparatorLength = 48;

// ---- Writing ---------------------------------------------------------------

// Fixed-point, right-aligned in width columns (more when it needs them).
std::string FixedText(double value, int width, int decimals);
// The 33-character row of one SPB; the rate is worked out from the time.
std::string TableRowText(int drive_number, int spb, double time_ms);
std::vector<std::string> HeaderLines();
// A record's first two lines, of the moment its run began:
// "Test Date: Wednesday  2/3/93" and "Time:   09:05:03".
std::string DateLine(const host::clock::DateTime& run_begun);
std::string TimeLine(const host::clock::DateTime& run_begun);
// "Testing drive volume C: " and the words of the figures' kind, then
// " [unsteady]" where the passes disagree. Readers take the letter and
// colon by their columns, and the words and marks after them from the whole
// line.
std::string DriveLineText(const measure::DriveResult& result);
// The record of one measured drive, dated by the moment its run began.
std::vector<std::string> RecordLines(const measure::DriveResult& result);
// Lines joined, each followed by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

// ---- Reading ---------------------------------------------------------------

// A decimal real in full: leading blanks, an optional "-", digits with at
// most one ".". Anything else (trailing text, "inf", empty) is not a number.
bool ParseDecimal(std::string_view text, double& value);

struct TableRow {
  int drive_number = 0;
  int spb = 0;
  double time_ms = 0;     // 0 when the field is not a number
  double rate_kb_s = 0;   // 0 when the field is not a number
};
// Reads a table row written by TableRowText, whatever the widths its numbers
// took; a row from elsewhere is read by the fixed columns.
TableRow ReadTableRow(std::string_view line);

// The number after one of the labels of lines 136 to 140 (commas of the
// total bytes allowed); false when the line does not carry that label or
// the rest is not a number.
bool ReadSummaryNumber(std::string_view line, std::string_view label, double& value);

struct RecordNumbers {
  int drive_number = 0;
  int passes = 0;
  int64_t calibration_sector = 0;
  std::array<double, measure::MaxSec> time_ms{};
  std::array<double, measure::MaxSec> rate_kb_s{};
  uint64_t total_bytes = 0;
  double total_time_ms = 0;
  measure::RateAverages averages{};
};
// Reads the numbers of the record whose "Test Date:" line is lines[first];
// false when the lines there are not a whole record.
bool ReadRecordNumbers(const std::vector<std::string>& lines, size_t first, RecordNumbers& numbers);

// A text file read line by line: CR LF or LF ends a line, the character 26
// or the end of the file ends the text, and a line is kept to its first
// keep_length characters (the rest is skipped).
struct TextReader {
  host::files::File file{};
  std::string buffer;
  size_t position = 0;
  bool end_of_text = false;
};
int OpenTextReader(const std::string& file_name, TextReader& reader);
bool ReadTextLine(TextReader& reader, std::string& line, size_t keep_length);
bool AtEndOfText(TextReader& reader);
// Once the text has ended: whether it ended at an end-of-file mark that is
// followed by more than further marks, so that the file holds lines a
// reader of the text never sees. Reads the rest of the file.
bool TextFollowsEndMark(TextReader& reader);
void CloseTextReader(TextReader& reader);

}  // namespace testlog
