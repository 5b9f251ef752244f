// Reading a test log back for the analysis: the tests found by their line
// prefixes and fixed columns, listed one screen row each while they are read.
#include "testlog/log_reading.h"

#include <cctype>
#include <string_view>

#include "console/text_utils.h"
#include "measure/figure_marks.h"
#include "pc/key_codes.h"
#include "pc/text_console.h"
#include "testlog/copy_file.h"
#include "testlog/log_format.h"

namespace testlog {

namespace con = pc::con;
namespace keys = pc::keys;
namespace files = host::files;

namespace {

constexpr size_t kJudgedLineLength = 80;   // a log line is judged by its first 80 characters
constexpr size_t kWholeLineLength = 256;   // the drive line's words are read whole
constexpr size_t kDateLength = 8;
constexpr size_t kLongDateLength = 9;   // a year from 2000 on: 12/21/126
constexpr size_t kTimeLength = 8;
constexpr int kDateColumns = 9;
constexpr int kTimeColumns = 8;

bool StartsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

std::string PadLeft(const std::string& text, int width) {
  return text.size() >= size_t(width) ? text : std::string(size_t(width) - text.size(), ' ') + text;
}

// The length characters that begin two before the first mark in text (from
// its start when that lies before it, fewer when the text ends first).
std::string FieldAroundMark(const std::string& text, char mark, size_t length) {
  const size_t at = text.find(mark);
  const size_t start = (at == std::string::npos || at < 2) ? 0 : at - 2;
  return text.substr(start, length);
}

// The date of a "Test Date:" line, with a year's third digit when it has one.
std::string DateField(const std::string& line) {
  std::string date = FieldAroundMark(line, '/', kLongDateLength);
  if (date.size() == kLongDateLength && !std::isdigit(static_cast<unsigned char>(date.back())))
    date.resize(kDateLength);
  return date;
}

// Writes text at the cursor with every character shown as its cell, so a
// control character in a hand-edited log neither moves the cursor nor
// sounds the speaker.
void WriteShown(std::string_view text) {
  for (const char c : text) {
    const uint8_t code = uint8_t(c);
    if (code != 7 && code != 8 && code != 10 && code != 13) {
      con::WriteChar(code);
      continue;
    }
    const con::WindowRect window = con::CurrentWindow();
    const int column = window.left + con::WhereX() - 1, row = window.top + con::WhereY() - 1;
    con::WriteChar(' ');
    con::PutCell(column, row, code, con::TextAttr());
  }
}

void ListDate(int n, const std::string& date) {
  const uint8_t before = con::TextAttr();
  con::TextColor(con::Yellow);
  con::Write(PadLeft(std::string(1, TestCode(n)), 3));
  con::TextColor(con::LightGrey);
  WriteShown(" " + PadLeft(date, kDateColumns));
  con::SetTextAttr(before);
}

void ListTime(const std::string& time) {
  const uint8_t before = con::TextAttr();
  con::TextColor(con::LightGrey);
  WriteShown("  " + PadLeft(time, kTimeColumns));
  con::SetTextAttr(before);
}

void PauseTheList() {
  con::WriteLn("Very large Log file: Take note of the tests you want to Analyze.");
  con::Write("Press Enter to continue displaying the Log test list.....");
  FlushAndWaitForEnter();
  con::WriteLn();
}

}  // namespace

void FlushAndWaitForEnter() {
  console::FlushKeyboard();
  console::WaitForEnter();
}

char TestCode(int n) { return n <= 9 ? char('0' + n) : char('A' + n - 10); }

int TestOfCode(char code) {
  if (code >= '1' && code <= '9') return code - '0';
  if (code >= 'A' && code <= 'Z') return code - 'A' + 10;
  return 0;
}

// The checks are made one after the other on the same line, as the prefixes
// of one record never meet on one line. A test counts once its table has
// been read: a block without a table heading is not a test, and the lines
// of the next block overwrite what it left.
LogReading ReadLog(LogFiles& log_files, const std::string& log_name, LogReadPurpose purpose) {
  LogReading reading;
  TextReader reader;
  reading.open_result = log_files.Open(log_name, files::OpenMode::Read, reader.file);
  if (reading.open_result != files::kOk) return reading;
  const bool listing = purpose == LogReadPurpose::Listing;

  LoggedTest test;   // the test being read
  std::string line;
  auto next_line = [&](std::string& text, size_t keep_length) {
    ReadTextLine(reader, text, keep_length);   // at the end of the text: empty
    ++reading.lines_read;
  };
  std::string whole_line;
  while (!(listing && int(reading.tests.size()) == kMaxLoggedTests) &&
         ReadTextLine(reader, whole_line, kWholeLineLength)) {
    ++reading.lines_read;
    line = whole_line.substr(0, kJudgedLineLength);
    const int n = reading.tests_in_log + 1;
    if (StartsWith(line, kDatePrefix)) {
      test.begin_line = reading.lines_read;
      if (listing) ListDate(n, DateField(line));
    }
    if (StartsWith(line, kTimePrefix)) {
      line.erase(0, kTimePrefix.size());
      if (listing) ListTime(FieldAroundMark(line, ':', kTimeLength));
    }
    if (StartsWith(line, kDrivePrefix)) {
      test.drive = line.size() >= kDriveTextColumn ? line.substr(kDriveTextColumn - 1, kDriveTextLength) : "";
      const size_t words_at = kDriveTextColumn + kDriveTextLength;   // past the letter, its colon and a blank
      test.drive_words = whole_line.size() > words_at ? whole_line.substr(words_at) : "";
      // The mark is last where the program wrote it; a hand-edited line may add more.
      test.unsteady = test.drive_words.find(measure::kUnsteadyMarkText) != std::string::npos;
      if (listing) WriteShown("  " + test.drive + "  ");
    }
    if (StartsWith(line, kCommentPrefix)) {
      next_line(test.comment, kMaxCommentLength);
      if (listing) {
        WriteShown(test.comment);
        con::WriteLn();
      }
    }
    if (StartsWith(line, kTableHeading)) {
      std::string row;
      for (int spb = 1; spb <= kTableRows; ++spb) {
        next_line(row, kJudgedLineLength);
        const TableRow numbers = ReadTableRow(row);
        test.points[size_t(spb - 1)] = LoggedPoint{uint8_t(spb), numbers.time_ms, numbers.rate_kb_s};
      }
      ++reading.tests_in_log;
      reading.last_begin_line = test.begin_line;
      if (int(reading.tests.size()) < kMaxLoggedTests) reading.tests.push_back(test);
      test = LoggedTest{};
      if (listing && reading.tests_in_log == kListingPauseAfter) PauseTheList();
    }
  }
  if (!listing) reading.text_after_end_mark = TextFollowsEndMark(reader);
  CloseTextReader(reader);
  return reading;
}

bool ReadLogForAnalysis(LogFiles& log_files, const std::string& log_name, LogReadPurpose purpose, LogReading& reading) {
  reading = ReadLog(log_files, log_name, purpose);
  if (reading.open_result == files::kFileNotFound) {
    con::WriteLn("Sorry... Ratebox.log not found.");
    FlushAndWaitForEnter();
  }
  if (reading.open_result == files::kNotARegularFile) {
    con::WriteLn("Sorry... " + log_name + " is a pipe or a device, not a plain file: pick a log file.");
    FlushAndWaitForEnter();
  }
  return reading.open_result == files::kOk;
}

int LogOpenFailure(const LogReading& reading) {
  const bool told = reading.open_result == files::kFileNotFound || reading.open_result == files::kNotARegularFile;
  return told ? files::kOk : reading.open_result;
}

}  // namespace testlog
