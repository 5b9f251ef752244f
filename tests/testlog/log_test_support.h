#pragma once
// Small fixtures shared by the test log's tests: whole-file reads and
// writes, and a measured drive whose numbers are known.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "measure/drive_result.h"

namespace testlog_test {

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}

// Splits at CR LF only; a bare LF stays inside its line, so a wrong line end
// shows up as a wrong line.
inline std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Drive C: (number 2), 3 passes, tested on Wednesday 2/3/93 at 09:05:03;
// SPB 1 took 0.853021 ms, SPB i about 0.6 + 0.25 i ms.
inline measure::DriveResult KnownResult() {
  measure::DriveResult result;
  for (int spb = 1; spb <= measure::MaxSec; ++spb) result.curve.time_ms[spb - 1] = 0.6 + 0.25 * spb;
  result.curve.time_ms[0] = 0.853021;
  result.run_begun = {1993, 2, 3, 3, 9, 5, 3};
  result.completed = true;
  result.drive.letter = 'C';
  result.drive.drive_number = 2;
  result.drive.passes = 3;
  result.drive.calibration_sector = 17;
  result.drive.comment = "(R) MD-123 with cache";
  result.total_time_ms = 6543.210987;
  result.averages = {1234.5678, 1111.1114, 987.6546};
  result.total_bytes = 3ull * 4161536;
  return result;
}

// The known drive with every mark a record can carry: the median of 9
// passes made as sweeps, read through the cache, holes, sectors of 65536
// bytes, and passes that disagree at every block size (one of every three
// twice as slow) with the longest comment.
inline measure::DriveResult EveryMarkResult() {
  measure::DriveResult result = KnownResult();
  result.statistic = settings::PassStatistic::Median;
  result.order = measure::PassOrder::Sweep;
  result.cached = true;
  result.holes = true;
  result.logical_sector_bytes = 65536;
  result.drive.passes = 9;
  result.drive.comment = "(S) " + std::string(46, 'm');
  for (int spb = 1; spb <= measure::MaxSec; ++spb) {
    const double ms = result.curve.time_ms[spb - 1];
    result.pass_times_ms[spb - 1] = {2 * ms, ms, ms, 2 * ms, ms, ms, 2 * ms, ms, ms};
  }
  return result;
}

}  // namespace testlog_test
