// A log of any bytes read back as the program reads it: the test list (for
// a deletion, which reads the whole log, and for the listing), and every
// record's numbers, table rows and summary lines. The log is a file in a
// folder of the fuzzer's own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testlog/log_format.h"
#include "testlog/log_reading.h"

namespace {

// The folder of the log the fuzzer writes, removed when the process ends.
std::string& FuzzFolder() {
  static std::string folder;
  return folder;
}
void RemoveFuzzFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(FuzzFolder(), ignored);
}

const std::string& LogPath() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "ratebox_log_fuzz_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    FuzzFolder() = pattern;
    std::atexit(RemoveFuzzFolder);
    return pattern + "/fuzz.log";
  }();
  return path;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(LogPath(), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  testlog::LogFiles platform_files;
  const testlog::LogReading deletion = testlog::ReadLog(platform_files, LogPath(), testlog::LogReadPurpose::Deletion);
  if (deletion.tests.size() > static_cast<size_t>(testlog::kMaxLoggedTests)) std::abort();
  // The listing pauses for Enter after its 20th test; below that it runs
  // through on its own.
  if (deletion.tests_in_log <= testlog::kListingPauseAfter)
    (void)testlog::ReadLog(platform_files, LogPath(), testlog::LogReadPurpose::Listing);

  const std::vector<std::string> lines = SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    double value = 0;
    (void)testlog::ParseDecimal(lines[i], value);
    (void)testlog::ReadTableRow(lines[i]);
    if (lines[i].rfind("Test Date:", 0) == 0) {
      testlog::RecordNumbers numbers;
      (void)testlog::ReadRecordNumbers(lines, i, numbers);
    }
  }
  return 0;
}
