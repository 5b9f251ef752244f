#pragma once
// What the test runs leave for the program's end: the exit code of the
// normal end and an unattended run's summary lines.
#include <string>

namespace app {

struct RunOutcome {
  // 1 when an unattended run gave no result for a drive (its line for
  // standard error set), else 0.
  int exit_code = 0;
  std::string summary_lines;  // printed once the screen is given back
};

}  // namespace app
