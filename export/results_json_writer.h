#pragma once
// Appends a measured drive's line of JSON to the results file, or writes it
// to standard output.
#include <string>

#include "measure/drive_result.h"

namespace exporter {

// target: a file (created when missing) or "-" for standard output. Empty,
// or the message that names the file and why it could not be written; the
// file then stands as it was. The caller decides whether the program goes on.
std::string AppendResultsJson(const std::string& target, const measure::DriveResult& result);
// The same for a line made already (a map's, a comparison's).
std::string AppendResultsLine(const std::string& target, const std::string& line);

}  // namespace exporter
