#pragma once
// --compare: records read from results files and logs, each compared with
// the first; the table on standard output, the comparison's line with
// --json, the records' graph and the ratio picture with --picture. No
// drive is opened and no menu shown.
#include <string>

#include "app/platform_options.h"

namespace app {

// Why --compare cannot run with the rest of the command (a drive named,
// an unattended run asked); empty when it can.
std::string ComparisonRefusal(const PlatformOptions& options);

// Runs the comparison and gives the exit code: 0, 3 or 4 by the verdicts,
// 1 with the reason on standard error when a file cannot be read or the
// records cannot be compared.
int RunComparison(const PlatformOptions& options);

// The ratio picture's name beside a picture of the records' graph:
// "cmp.png" gives "cmp-ratio.png"; empty for a format it is not made in.
std::string RatioPictureName(const std::string& picture);

}  // namespace app
