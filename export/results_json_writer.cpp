/*
 * A drive's result is made into its line here and handed to the host's append; an empty reason
 * passes through as success, any other gets the target's name put before it.
 */
#include "export/results_json_writer.h"

#include "export/results_json.h"
#include "host/output_file.h"

namespace exporter {

std::string AppendResultsJson(const std::string& target, const measure::DriveResult& result) {
  return AppendResultsLine(target, ResultsJsonLine(result));
}

std::string AppendResultsLine(const std::string& target, const std::string& line) {
  const std::string reason = host::output_file::Append(target, line);
  if (reason.empty()) return "";
  if (target == host::output_file::kStandardOutput) return "cannot write the results to standard output: " + reason;
  return "cannot write the results file " + target + ": " + reason;
}

}  // namespace exporter
