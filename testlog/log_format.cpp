/*
 * Turns a test's results into the lines of a log record, and reads such lines back into numbers.
 * Both directions rely on the same labels, widths and line positions, so a change to the record's
 * layout must be made in RecordLines and ReadRecordNumbers together. Beneath them, a buffered
 * reader hands out a text file line by line, ending at the file's end, at a failed read or at an
 * end-of-file mark. It is opened first and closed last, and its position, buffer and end flag
 * carry over from call to call.
 */
#include "testlog/log_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "settings/run_settings.h"
#include "console/text_utils.h"
#include "measure/figure_marks.h"

namespace testlog {

namespace files = host::files;

// The width is a minimum: a longer number is written whole and pushes what follows to the right.
// With width 8 and 2 decimals, 3.14159 becomes four blanks and "3.14". The buffer has room for the
// 309 whole digits of the largest double.
std::string FixedText(double value, int width, int decimals) {
  char text[400];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  return text;
}

namespace {

std::string WholeText(int value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

}  // namespace

// The rate is worked out here from the sectors and the time. The fields are joined with no
// separator, so only their padding keeps them apart.
std::string TableRowText(int drive_number, int spb, double time_ms) {
  const double rate_kb_s = measure::RateKbS(spb, time_ms);
  return WholeText(drive_number, kDriveNumberWidth) + WholeText(spb, kSpbWidth) +
         FixedText(time_ms, kTimeWidth, kTimeDecimals) + FixedText(rate_kb_s, kRateWidth, kRateDecimals);
}

std::vector<std::string> HeaderLines() {
  return {std::string(kTitleLine), std::string(kNoticeLine), std::string(kRightsLine),
          std::string(kHeaderBlankLength, ' '), std::string()};
}

std::string DateLine(const host::clock::DateTime& run_begun) {
  static constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                              "Thursday", "Friday", "Saturday"};
  // Keeps the index inside the table of names: a day number of 7 would give Saturday.
  const int day = std::clamp(run_begun.day_of_week, 0, 6);
  // The year is written as years since 1900, unpadded: 1995 gives 95 and 2005 gives 105.
  return std::string(kDatePrefix) + " " + kDayNames[day] + "  " + std::to_string(run_begun.month) + "/" +
         std::to_string(run_begun.day) + "/" + std::to_string(run_begun.year - 1900);
}

std::string TimeLine(const host::clock::DateTime& run_begun) {
  char text[32];
  std::snprintf(text, sizeof text, "  %02d:%02d:%02d", run_begun.hour % 100, run_begun.minute % 100,
                run_begun.second % 100);
  return std::string(kTimeLineStart) + text;
}

std::string DriveLineText(const measure::DriveResult& result) {
  const std::string words = measure::DriveLineWords(result);
  // An empty mark has to be told apart below, since substr(1) on an empty string throws.
  const std::string mark = measure::UnsteadyMark(result);
  // The mark stands last, right after the colon's blank when no words come before it.
  return std::string(kDriveLineStart) + result.drive.letter + ": " + words +
         (words.empty() && !mark.empty() ? mark.substr(1) : mark);
}

std::vector<std::string> RecordLines(const measure::DriveResult& result) {
  const settings::TestDrive& drive = result.drive;
  std::vector<std::string> lines;
  lines.reserve(kRecordLines);
  lines.push_back(DateLine(result.run_begun));
  lines.push_back(TimeLine(result.run_begun));
  lines.push_back(DriveLineText(result));
  lines.push_back(std::string(kCommentPrefix));
  lines.push_back(settings::Cut(drive.comment, kMaxCommentLength));
  lines.push_back(std::string(kPassesLabel) + std::to_string(drive.passes));
  lines.push_back(std::string(kCalibrationLabel) + std::to_string(drive.calibration_sector));
  lines.push_back(std::string(kTableHeading));
  for (int spb = 1; spb <= kTableRows; ++spb)
    lines.push_back(TableRowText(drive.drive_number, spb, result.curve.time_ms[spb - 1]));
  lines.push_back(std::string(kTotalBytesLabel) + console::NumberText(int64_t(result.total_bytes)));
  lines.push_back(std::string(kTotalTimeLabel) +
                  FixedText(result.total_time_ms, kTotalTimeWidth, kTotalTimeDecimals));
  lines.push_back(std::string(kLifeLabel) +
                  FixedText(result.averages.life_kb_s, kAverageWidth, kAverageDecimals));
  lines.push_back(std::string(kAreaLabel) +
                  FixedText(result.averages.area_kb_s, kAverageWidth, kAverageDecimals));
  lines.push_back(std::string(kLinearLabel) +
                  FixedText(result.averages.linear_kb_s, kAverageWidth, kAverageDecimals));
  // These three closing lines set the record apart from the next; ReadRecordNumbers does not check
  // their text.
  lines.push_back(std::string());
  lines.push_back(std::string(kSeparatorLength, '-'));
  lines.push_back(std::string());
  return lines;
}

// The last line gets its line end too, so another joined text can be appended directly.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += kLineEnd;
  }
  return text;
}

// ---- Reading ---------------------------------------------------------------

bool ParseDecimal(std::string_view text, double& value) {
  // Accepts leading blanks, one minus, then digits with at most one point, up to the very end of
  // the text. "  -12.5", ".5" and "5." pass; "+5", "1e5" and "12 " with its trailing blank do not.
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  const size_t start = at;
  if (at < text.size() && text[at] == '-') ++at;
  size_t digits = 0;
  bool point = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // Refuses "", "-" and ".", for which strtod would just answer 0.
  if (digits == 0) return false;
  // The copy supplies the terminating null that strtod needs and a string_view may lack. A digit
  // run too large for a double becomes infinite and is refused below, with value already
  // overwritten.
  value = std::strtod(std::string(text.substr(start)).c_str(), nullptr);
  return std::isfinite(value);
}

namespace {

// Here first counts from 0. A missing or unreadable field gives 0, which as a sectors number
// matches no table row, since rows count from 1.
int WholeField(std::string_view line, size_t first, size_t width) {
  if (line.size() <= first) return 0;
  double value = 0;
  if (!ParseDecimal(line.substr(first, width), value)) return 0;
  return int(value);
}

// Unlike WholeField, column counts from 1. The length check keeps substr from starting past the
// line's end, where it would throw.
double FixedField(std::string_view line, size_t column, size_t width) {
  if (line.size() < column) return 0;
  double value = 0;
  return ParseDecimal(line.substr(column - 1, width), value) ? value : 0;
}

// The time from column 10 on ends kTimeDecimals digits after its point;
// the rate is everything after it.
bool SplitTimeAndRate(std::string_view rest, double& time_ms, double& rate_kb_s) {
  const size_t point = rest.find('.');
  if (point == std::string_view::npos) return false;
  // The split follows the point, not a column, so a time too wide for its field is still read
  // whole. If kTimeDecimals were 2, "123.4567.89" would split into 123.45 and 67.89.
  const size_t time_end = point + 1 + kTimeDecimals;
  if (time_end > rest.size()) return false;
  for (size_t at = point + 1; at < time_end; ++at)
    if (rest[at] < '0' || rest[at] > '9') return false;
  return ParseDecimal(rest.substr(0, time_end), time_ms) && ParseDecimal(rest.substr(time_end), rate_kb_s);
}

}  // namespace

TableRow ReadTableRow(std::string_view line) {
  TableRow row;
  row.drive_number = WholeField(line, 0, kDriveNumberWidth);
  row.spb = WholeField(line, kDriveNumberWidth, kSpbWidth);
  if (line.size() >= kTimeColumn &&
      SplitTimeAndRate(line.substr(kTimeColumn - 1), row.time_ms, row.rate_kb_s))
    return row;
  // Without a usable split both numbers come from their fixed columns, replacing a time the failed
  // split may have set.
  row.time_ms = FixedField(line, kTimeColumn, kRateColumn - kTimeColumn);
  row.rate_kb_s = FixedField(line, kRateColumn, kRowLength + 1 - kRateColumn);
  return row;
}

// Commas are dropped before parsing, so "1,234,567" after the label reads as 1234567.
bool ReadSummaryNumber(std::string_view line, std::string_view label, double& value) {
  if (line.substr(0, label.size()) != label) return false;
  std::string number;
  for (const char c : line.substr(label.size()))
    if (c != ',') number += c;
  return ParseDecimal(number, value);
}

// Here first is an index from 0, while record lines count from 1: with first 0, line(6) is
// lines[5]. On false, numbers may be partly filled and must not be used.
bool ReadRecordNumbers(const std::vector<std::string>& lines, size_t first, RecordNumbers& numbers) {
  if (lines.size() < first + kRecordLines) return false;
  auto line = [&](int record_line) -> const std::string& { return lines[first + size_t(record_line) - 1]; };
  if (line(1).substr(0, kDatePrefix.size()) != kDatePrefix) return false;
  if (line(kTableFirstLine - 1).substr(0, kTableHeading.size()) != kTableHeading) return false;
  double passes = 0, sector = 0;
  if (!ReadSummaryNumber(line(6), kPassesLabel, passes)) return false;
  if (!ReadSummaryNumber(line(7), kCalibrationLabel, sector)) return false;
  numbers.passes = int(passes);
  numbers.calibration_sector = int64_t(sector);
  for (int spb = 1; spb <= kTableRows; ++spb) {
    const TableRow row = ReadTableRow(line(kTableFirstLine + spb - 1));
    // A lost, repeated or shifted row shows up here, as its number no longer fits its place.
    if (row.spb != spb) return false;
    numbers.drive_number = row.drive_number;
    numbers.time_ms[size_t(spb - 1)] = row.time_ms;
    numbers.rate_kb_s[size_t(spb - 1)] = row.rate_kb_s;
  }
  const int summary = kTableFirstLine + kTableRows;
  double total_bytes = 0;
  if (!ReadSummaryNumber(line(summary), kTotalBytesLabel, total_bytes) ||
      !ReadSummaryNumber(line(summary + 1), kTotalTimeLabel, numbers.total_time_ms) ||
      !ReadSummaryNumber(line(summary + 2), kLifeLabel, numbers.averages.life_kb_s) ||
      !ReadSummaryNumber(line(summary + 3), kAreaLabel, numbers.averages.area_kb_s) ||
      !ReadSummaryNumber(line(summary + 4), kLinearLabel, numbers.averages.linear_kb_s))
    return false;
  numbers.total_bytes = uint64_t(total_bytes);
  return true;
}

// ---- Text files line by line -------------------------------------------------

namespace {

constexpr size_t kReadChunkBytes = 16384;

// Makes sure a byte is waiting at reader.position; false at the end of the
// file or on a read failure, which ends the text as well.
bool FillBuffer(TextReader& reader) {
  // Unread bytes count even once end_of_text is set, which keeps an end mark visible to later
  // calls.
  if (reader.position < reader.buffer.size()) return true;
  if (reader.end_of_text) return false;
  reader.buffer.resize(kReadChunkBytes);
  size_t got = 0;
  const int result = files::ReadBytes(reader.file, reader.buffer.data(), kReadChunkBytes, got);
  // A failed read leaves the buffer empty, just as the file's end does, so callers cannot tell the
  // two apart.
  reader.buffer.resize(result == files::kOk ? got : 0);
  reader.position = 0;
  if (reader.buffer.empty()) reader.end_of_text = true;
  return !reader.end_of_text;
}

}  // namespace

int OpenTextReader(const std::string& file_name, TextReader& reader) {
  // Clears the old buffer and end flag, which would otherwise be taken for the new file's.
  reader = TextReader{};
  return files::Open(file_name, files::OpenMode::Read, reader.file);
}

bool AtEndOfText(TextReader& reader) {
  if (!FillBuffer(reader)) return true;
  // The mark is not stepped over: TextFollowsEndMark starts its search from it.
  if (reader.buffer[reader.position] == kEndOfFileMark) reader.end_of_text = true;
  return reader.end_of_text;
}

// Characters beyond keep_length are dropped but still consumed, so the next call starts on the
// next line. A last line without a line feed is returned as well.
bool ReadTextLine(TextReader& reader, std::string& line, size_t keep_length) {
  line.clear();
  if (AtEndOfText(reader)) return false;
  bool carriage_return = false;   // a CR held back until we know an LF follows
  while (FillBuffer(reader)) {
    const char c = reader.buffer[reader.position];
    if (c == kEndOfFileMark) {
      reader.end_of_text = true;
      break;
    }
    ++reader.position;
    if (c == '\n') break;
    // The held CR proved not to be part of a line end, so it belongs to the text: "a\r\r\n" gives
    // "a\r", while "a\r\n" gives "a".
    if (carriage_return && line.size() < keep_length) line += '\r';
    carriage_return = c == '\r';
    if (!carriage_return && line.size() < keep_length) line += c;
  }
  if (carriage_return && reader.end_of_text && line.size() < keep_length) line += '\r';
  return true;
}

// Meant for a reader that has reached its end; before that it answers false. A run of end marks
// alone does not count as text, nor does a failed read.
bool TextFollowsEndMark(TextReader& reader) {
  if (!AtEndOfText(reader) || reader.position >= reader.buffer.size()) return false;   // the file's own end
  for (;;) {
    for (size_t at = reader.position; at < reader.buffer.size(); ++at)
      if (reader.buffer[at] != kEndOfFileMark) return true;
    // Reads the file directly, because FillBuffer fetches nothing more once end_of_text is set.
    reader.buffer.resize(kReadChunkBytes);
    size_t got = 0;
    const int result = files::ReadBytes(reader.file, reader.buffer.data(), kReadChunkBytes, got);
    reader.buffer.resize(result == files::kOk ? got : 0);
    reader.position = 0;
    if (reader.buffer.empty()) return false;
  }
}

void CloseTextReader(TextReader& reader) {
  if (reader.file.fd >= 0) files::Close(reader.file);
  reader = TextReader{};
}

}  // namespace testlog
