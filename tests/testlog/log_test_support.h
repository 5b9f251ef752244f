#pragma once
// Small fixtures shared by the test log's tests: whole-file reads and
// writes, and a measured drive whose numbers are known.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "measure/rate_curve.h"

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

// Drive C: (number 2), 3 passes; SPB 1 took 0.853021 ms, SPB i about
// 0.6 + 0.25 i ms.
inline measure::RateCurve KnownCurve() {
  measure::RateCurve curve;
  for (int spb = 1; spb <= measure::MaxSec; ++spb) curve.time_ms[spb - 1] = 0.6 + 0.25 * spb;
  curve.time_ms[0] = 0.853021;
  curve.drive.letter = 'C';
  curve.drive.drive_number = 2;
  curve.drive.passes = 3;
  curve.drive.calibration_sector = 17;
  curve.drive.comment = "(R) MD-123 with cache";
  curve.total_time_ms = 6543.210987;
  curve.averages = {1234.5678, 1111.1114, 987.6546};
  curve.total_bytes = 3ull * 4161536;
  return curve;
}

}  // namespace testlog_test
