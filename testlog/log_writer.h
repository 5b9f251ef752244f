#pragma once
// Appends one measured drive to the test log, creating the file with its
// header when it does not exist.
#include <string>

#include "measure/rate_curve.h"

namespace testlog {

void WriteLogRecord(const std::string& log_file_name, const measure::RateCurve& curve);

}  // namespace testlog
