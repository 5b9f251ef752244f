#pragma once
// The drives a run left in its test log, read back with the log's own
// reader: what end-to-end tests check the run's settings against.
#include <string>
#include <vector>

#include "testlog/log_format.h"

namespace testsupport {

struct LoggedDrive {
  std::string drive_line;            // "Testing drive volume C: "
  std::string comment;               // with its mode tag: "(R) abc"
  testlog::RecordNumbers numbers;
};

struct LoggedRun {
  std::vector<std::string> lines;    // the whole file, split at CR LF
  std::vector<LoggedDrive> drives;   // in the order measured
  bool well_formed = false;          // the header, then whole records only
};

LoggedRun ReadLoggedRun(const std::string& log_path);

}  // namespace testsupport
