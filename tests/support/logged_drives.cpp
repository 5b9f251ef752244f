/*
 * Splits a test log at CR LF, checks its header and then steps through blocks of kRecordLines
 * lines, keeping the drives read before the first block that does not parse or lacks its
 * separator.
 */
#include "tests/support/logged_drives.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace testsupport {

LoggedRun ReadLoggedRun(const std::string& log_path) {
  LoggedRun run;
  std::ifstream in(log_path, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    run.lines.push_back(text.substr(start, end - start));
  // For "a\r\nb" start ends at 3 of 4 characters, so this is false and the unended b is in none of
  // the lines.
  const bool ends_with_a_line = start == text.size();
  const std::vector<std::string> header = testlog::HeaderLines();
  run.well_formed = ends_with_a_line && run.lines.size() >= header.size() &&
                    std::equal(header.begin(), header.end(), run.lines.begin());
  size_t first = header.size();
  for (; run.well_formed && first < run.lines.size(); first += testlog::kRecordLines) {
    LoggedDrive drive;
    if (!testlog::ReadRecordNumbers(run.lines, first, drive.numbers)) break;
    if (run.lines[first + testlog::kRecordLines - 2] != std::string(testlog::kSeparatorLength, '-')) break;
    drive.drive_line = run.lines[first + 2];
    drive.comment = run.lines[first + 4];
    run.drives.push_back(drive);
  }
  // A break above leaves first short of the end, which clears well_formed.
  run.well_formed = run.well_formed && first == run.lines.size();
  return run;
}

}  // namespace testsupport
