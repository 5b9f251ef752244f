// Reading the records to compare out of results files and test logs. Every
// fault of a file is answered with words that name the file and the line;
// nothing here throws past its caller.
#include "compare/record_files.h"

#include <cctype>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "export/results_json.h"
#include "host/files.h"
#include "testlog/log_files.h"
#include "testlog/log_format.h"
#include "testlog/log_reading.h"

namespace compare {

namespace {

using Json = nlohmann::json;

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Judges by the first character past the blanks of the first line. An empty or blank first line
// gives false, so ReadRecordsOf hands such a file to the log reader.
bool LooksLikeResults(const std::string& text) {
  const std::string first = FirstLine(text);
  const size_t at = first.find_first_not_of(" \t\r");
  return at != std::string::npos && first[at] == '{';
}

std::string ReadFailure(const std::string& name, int code) {
  if (code == host::files::kFileNotFound || code == host::files::kPathNotFound) return name + ": no such file";
  if (code == host::files::kAccessDenied) return name + ": not readable (permission denied)";
  return name + ": cannot be read (DOS error " + std::to_string(code) + ")";
}

// A string field, or fallback when it is missing or of another type.
std::string TextOf(const Json& line, const char* field, const std::string& fallback = "") {
  const auto it = line.find(field);
  // The type is tested before get, which would throw on a value of another type.
  return it != line.end() && it->is_string() ? it->get<std::string>() : fallback;
}
bool FlagOf(const Json& line, const char* field) {
  const auto it = line.find(field);
  return it != line.end() && it->is_boolean() && it->get<bool>();
}

// The drive line's record, or why it cannot be compared.
std::string RecordOfDriveLine(const Json& line, ComparedRecord& record) {
  const auto version = line.find("format_version");
  // A line without an integer format_version counts as format 1.
  record.format_version = version != line.end() && version->is_number_integer() ? version->get<int>() : 1;
  // A missing mode means repeat, but an unknown one is refused rather than taken for the default;
  // the statistic is handled the same way.
  const std::string mode = TextOf(line, "mode", "repeat");
  if (mode != "repeat" && mode != "sequential") return "its mode \"" + mode + "\" is none the program makes";
  record.read_mode = mode == "sequential" ? settings::ReadMode::Sequential : settings::ReadMode::Repeat;
  const std::string statistic = TextOf(line, "statistic", "mean");
  if (statistic != "mean" && statistic != "median") return "its statistic \"" + statistic + "\" is none the program makes";
  record.statistic = statistic == "median" ? settings::PassStatistic::Median : settings::PassStatistic::Mean;
  if (const auto bytes = line.find("logical_sector_bytes"); bytes != line.end()) {
    // Compared as int64_t so that a huge number is judged before it is narrowed to int. Both ends
    // are allowed: 512 and 1048576 pass, 511 and 1048577 do not.
    if (!bytes->is_number_integer() || bytes->get<int64_t>() < 512 || bytes->get<int64_t>() > (1 << 20))
      return "its logical_sector_bytes is no sector size";
    record.logical_sector_bytes = bytes->get<int>();
  }
  record.cached = FlagOf(line, "cached");
  record.holes = FlagOf(line, "holes");
  record.comment = TextOf(line, "comment");
  const std::string letter = TextOf(line, "drive", "C");
  record.drive_letter = letter.empty() ? 'C' : letter[0];
  record.drive = TextOf(line, "path", letter + ":");
  if (const auto host = line.find("host"); host != line.end() && host->is_object()) record.host = TextOf(*host, "hostname");
  const auto blocks = line.find("blocks");
  if (blocks == line.end() || !blocks->is_array() || blocks->size() != size_t(measure::MaxSec))
    return "it has not the 127 blocks of a drive line";
  for (size_t i = 0; i < blocks->size(); ++i) {
    const Json& block = (*blocks)[i];
    // On an element that is no object find returns end(), so the lookup may stand before the
    // is_object test.
    const auto ms = block.find("ms");
    if (!block.is_object() || ms == block.end() || !ms->is_number() || !(ms->get<double>() > 0))
      return "block " + std::to_string(i + 1) + " has no time";
    record.blocks[i].ms = ms->get<double>();
    const auto passes = block.find("pass_ms");
    // Pass times are optional: a block without a pass_ms array is read with its one time alone,
    // while a bad entry inside an array refuses the whole line.
    if (passes == block.end() || !passes->is_array()) continue;
    for (const Json& pass : *passes) {
      if (!pass.is_number() || !(pass.get<double>() > 0)) return "block " + std::to_string(i + 1) + " has a pass time that is no time";
      record.blocks[i].pass_ms.push_back(pass.get<double>());
    }
  }
  return "";
}

// The record of a logged test: its times, and what its drive line and its
// comment's mode tag say of it.
ComparedRecord RecordOfLoggedTest(const testlog::LoggedTest& test) {
  ComparedRecord record;
  record.drive = test.drive;
  record.drive_letter = test.drive.empty() ? 'C' : test.drive[0];
  record.comment = test.comment;
  const std::string& words = test.drive_words;
  if (words.find("median of passes") != std::string::npos) record.statistic = settings::PassStatistic::Median;
  record.cached = words.find("read through the system cache") != std::string::npos;
  record.holes = words.find("image with holes") != std::string::npos;
  // The digits are gathered backwards from the hyphen: in "2048-byte sectors" at is 4, from moves
  // down to 0 and atoi gets "2048". With no digit there from stays equal to at, and the default
  // size remains.
  if (const size_t at = words.find("-byte sectors"); at != std::string::npos) {
    size_t from = at;
    while (from > 0 && std::isdigit(static_cast<unsigned char>(words[from - 1]))) --from;
    if (from < at) record.logical_sector_bytes = std::atoi(words.substr(from, at - from).c_str());
  }
  // Searching backwards from position 0 tests the start only; an "(S)" later in the comment leaves
  // the mode alone.
  if (test.comment.rfind("(S)", 0) == 0) record.read_mode = settings::ReadMode::Sequential;
  for (size_t i = 0; i < test.points.size(); ++i) record.blocks[i].ms = test.points[i].time_ms;
  return record;
}

// Picks tests by their place in the log, counted from 1. Without a selector wanted stays 0 and all
// tests are taken; with one, 0 means it is no code, which is answered before the log is opened.
RecordsRead RecordsOfLog(const std::string& file_name, const std::string& selector) {
  RecordsRead read;
  int wanted = 0;
  if (!selector.empty()) {
    wanted = selector.size() == 1 ? testlog::TestOfCode(char(std::toupper(static_cast<unsigned char>(selector[0])))) : 0;
    if (wanted == 0) {
      read.error = file_name + ":" + selector + ": a test of a log is named by its code, 1 to 9 or A to Z";
      return read;
    }
  }
  testlog::LogFiles files;
  const testlog::LogReading reading = testlog::ReadLog(files, file_name, testlog::LogReadPurpose::Deletion);
  if (reading.open_result != host::files::kOk) {
    read.error = ReadFailure(file_name, reading.open_result);
    return read;
  }
  if (reading.tests.empty()) {
    read.error = file_name + ": neither a results file (its first line is no JSON object) nor a log with a test in it";
    return read;
  }
  if (wanted > int(reading.tests.size())) {
    read.error = file_name + ":" + selector + ": the log holds " + std::to_string(reading.tests.size()) + " tests";
    return read;
  }
  for (size_t i = 0; i < reading.tests.size(); ++i) {
    if (wanted != 0 && int(i) + 1 != wanted) continue;
    const testlog::LoggedTest& test = reading.tests[i];
    // Only the last point is examined, and only for tests that are wanted: an incomplete test
    // elsewhere in the log does not stop LOG:C from being read.
    const bool complete = test.points.back().time_ms > 0;
    if (!complete) {
      read.error = file_name + ":" + testlog::TestCode(int(i) + 1) + ": the test has no time at every block size";
      return read;
    }
    read.records.push_back(RecordOfLoggedTest(test));
    read.records.back().source = file_name + ":" + testlog::TestCode(int(i) + 1);
  }
  return read;
}

}  // namespace

namespace {
// Declared ahead for the function below; the unnamed namespaces of one source file are the same
// one, so this matches the later definition.
RecordsRead RecordsOfLines(const std::string& file_name, const std::string& text, const std::string& selector);
}  // namespace

RecordsRead RecordsOfResultsText(const std::string& file_name, const std::string& text, const std::string& selector) {
  RecordsRead read = RecordsOfLines(file_name, text, selector);
  if (!read.error.empty()) read.records.clear();   // a file is read whole or not at all
  return read;
}

namespace {

// Keeps two counts apart: line_number counts every line, blank ones too, for the messages, while
// drive_lines counts drive lines alone, for the selector and the records' sources.
RecordsRead RecordsOfLines(const std::string& file_name, const std::string& text, const std::string& selector) {
  RecordsRead read;
  int wanted = 0;
  if (!selector.empty()) {
    char* end = nullptr;
    const long n = std::strtol(selector.c_str(), &end, 10);
    // strtol skips blanks and takes a sign, so the first character must be a digit: "+3" and " 3"
    // are refused, and "3x" for what is left at end. The upper limit also catches an overflowing
    // number and keeps n within int.
    if (*end != '\0' || n < 1 || n > 1000000 || !std::isdigit(static_cast<unsigned char>(selector[0]))) {
      read.error = file_name + ":" + selector + ": a drive line is named by its number, from 1";
      return read;
    }
    wanted = int(n);
  }
  int drive_lines = 0, line_number = 0;
  size_t at = 0;
  while (at < text.size()) {
    // A last line without a newline ends at the text's size; at then becomes size + 1, which ends
    // the loop.
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string line_text = text.substr(at, end - at);
    at = end + 1;
    ++line_number;
    if (line_text.find_first_not_of(" \t\r") == std::string::npos) continue;
    const std::string where = file_name + " line " + std::to_string(line_number);
    // The false turns exceptions off: a malformed line comes back as a discarded value instead.
    const Json line = Json::parse(line_text, nullptr, false);
    if (line.is_discarded() || !line.is_object()) {
      read.error = where + ": not a JSON object";
      return read;
    }
    // A line without a kind is taken as a drive line; lines of other kinds are passed over and do
    // not count towards N.
    if (TextOf(line, "kind", exporter::kDriveLineKind) != exporter::kDriveLineKind) continue;
    ++drive_lines;
    // Lines before and after the wanted one are still parsed, so broken JSON in them fails the
    // reading, but their drive fields are not examined.
    if (wanted != 0 && drive_lines != wanted) continue;
    ComparedRecord record;
    if (const std::string why = RecordOfDriveLine(line, record); !why.empty()) {
      read.error = where + ": the drive line cannot be compared: " + why;
      return read;
    }
    record.source = file_name + ":" + std::to_string(drive_lines);
    read.records.push_back(std::move(record));
  }
  // Tested first, since no record was read in this case either: FILE:5 on a file of 3 drive lines
  // is told the count.
  if (wanted > drive_lines)
    read.error = file_name + ":" + selector + ": the file holds " + std::to_string(drive_lines) + " drive lines";
  else if (read.records.empty())
    read.error = file_name + ": no drive line in it";
  return read;
}

}  // namespace

RecordsRead ReadRecordsOf(const std::string& argument) {
  std::string file_name = argument, selector;
  // "runs.jsonl:2" splits into "runs.jsonl" and "2" unless a file bears that whole name. A colon
  // with nothing behind it leaves the selector empty, which asks for every record.
  if (const size_t colon = argument.rfind(':'); !host::files::Exists(argument) && colon != std::string::npos) {
    file_name = argument.substr(0, colon);
    selector = argument.substr(colon + 1);
  }
  RecordsRead read;
  if (host::files::IsDirectory(file_name)) {
    read.error = file_name + ": a folder, not a results file or a log";
    return read;
  }
  std::string text;
  if (const int code = host::files::ReadWhole(file_name, text); code != host::files::kOk) {
    read.error = ReadFailure(file_name, code);
    return read;
  }
  return LooksLikeResults(text) ? RecordsOfResultsText(file_name, text, selector) : RecordsOfLog(file_name, selector);
}

}  // namespace compare
