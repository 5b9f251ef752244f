/*
 * Passes each completed drive's result to the outputs that are switched on and ends the program
 * when one of them fails. RunOutputs writes the log record and the results line at once, but only
 * gathers summary lines in the shared outcome, which PrintSummaryLines later writes and empties.
 * The log's real path is worked out beforehand by DecideLogFile and used for as long as the
 * settings keep the same name.
 */
#include "app/output_wiring.h"

#include <cstdio>
#include <string>

#include "app/program_stops.h"
#include "export/results_json_writer.h"
#include "export/summary_line.h"
#include "host/files.h"
#include "host/shutdown.h"
#include "testlog/log_writer.h"

namespace app {

void RunOutputs::DriveFinished(const measure::DriveResult& result) {
  if (!result.completed) return;
  // The log comes first, so a log failure ends the program before this drive reaches the results
  // file or the summary.
  if (settings_.log_on) LogResult(log_.files, log_.decided, settings_.log_file_name, result);
  if (!configuration_.platform.json_file.empty()) JsonResult(configuration_.platform.json_file, result);
  if (settings_.unattended) outcome_.summary_lines += exporter::SummaryLine(result);
}

void PrintSummaryLines(RunOutcome& outcome, const std::string& json_file) {
  if (outcome.summary_lines.empty()) return;
  // The results file's lines keep standard output to themselves.
  // A failed write to standard output ends the program with exit code 1.
  if (json_file == "-") {
    std::fputs(outcome.summary_lines.c_str(), stderr);
    std::fflush(stderr);
  } else {
    host::WriteStandardOutput(outcome.summary_lines);
  }
  // Emptied once written, so a second call prints nothing.
  outcome.summary_lines.clear();
}

RunLogFile DecideLogFile(const std::string& given) { return {given, host::files::RealPath(given)}; }

std::string LogFileOfTheRun(const RunLogFile& decided, const std::string& given) {
  // If the log name in the settings has changed since the decision, the stored path belongs to
  // another file and the new name is used as it stands.
  return decided.given == given ? decided.file : given;
}

void LogResult(testlog::LogFiles& log_files, const RunLogFile& decided, const std::string& log_name,
               const measure::DriveResult& result) {
  const testlog::LogWriteResult written =
      testlog::AppendLogRecord(log_files, LogFileOfTheRun(decided, log_name), result);
  switch (written.step) {
    case testlog::LogWriteStep::Done:
      return;
    case testlog::LogWriteStep::Open:
      // This call does not come back, so control does not run on into the write case.
      StopOnLogOpenFailure(log_name, written.code);
    case testlog::LogWriteStep::Write:
      TextScreenForStop();
      host::SetStopReason(FileStopReason(log_name, "the test record cannot be added", written.code));
      host::RuntimeError(written.code);
  }
}

void JsonResult(const std::string& json_file, const measure::DriveResult& result) {
  const std::string failure = exporter::AppendResultsJson(json_file, result);
  if (!failure.empty()) StopOnResultsFileFailure(failure);
}

}  // namespace app
