#include "app/output_wiring.h"
#include "app/run_outcome.h"
#include "app/program_stops.h"

#include <cstdio>
#include <string>

#include "export/results_json_writer.h"
#include "export/summary_line.h"
#include "app/run_configuration.h"
#include "host/files.h"
#include "host/shutdown.h"
#include "settings/run_settings.h"
#include "testlog/log_writer.h"

namespace app {

void RunOutputs::DriveFinished(const measure::DriveResult& result) { HandOverResult(result); }

void HandOverResult(const measure::DriveResult& result) {
  if (!result.completed) return;
  if (settings::program.log_on) LogResult(ProgramLogFiles(), result);
  if (!Configuration().platform.json_file.empty()) JsonResult(result);
  if (settings::program.unattended) outcome.summary_lines += exporter::SummaryLine(result);
}

void PrintSummaryLines() {
  if (outcome.summary_lines.empty()) return;
  // The results file's lines keep standard output to themselves.
  // A failed write to standard output ends the program with exit code 1.
  if (Configuration().platform.json_file == "-") {
    std::fputs(outcome.summary_lines.c_str(), stderr);
    std::fflush(stderr);
  } else {
    host::WriteStandardOutput(outcome.summary_lines);
  }
  outcome.summary_lines.clear();
}

namespace {
// The log's file for the run: the name given, or the file a link the user
// made points to, decided once when the run starts.
struct RunLog {
  std::string given, file;
};
RunLog& DecidedLog() {
  static RunLog log;
  return log;
}
}  // namespace

void DecideLogFile(const std::string& given) { DecidedLog() = {given, host::files::RealPath(given)}; }

std::string LogFileOfTheRun(const std::string& given) {
  return DecidedLog().given == given ? DecidedLog().file : given;
}

testlog::LogFiles& ProgramLogFiles() {
  static testlog::LogFiles platform_files;
  return platform_files;
}

void LogResult(testlog::LogFiles& log_files, const measure::DriveResult& result) {
  const testlog::LogWriteResult written =
      testlog::AppendLogRecord(log_files, LogFileOfTheRun(settings::program.log_file_name), result);
  switch (written.step) {
    case testlog::LogWriteStep::Done:
      return;
    case testlog::LogWriteStep::Open:
      StopOnLogOpenFailure(settings::program.log_file_name, written.code);
    case testlog::LogWriteStep::Write:
      TextScreenForStop();
      host::SetStopReason(FileStopReason(settings::program.log_file_name, "the test record cannot be added", written.code));
      host::RuntimeError(written.code);
  }
}

void JsonResult(const measure::DriveResult& result) {
  const std::string failure = exporter::AppendResultsJson(Configuration().platform.json_file, result);
  if (!failure.empty()) StopOnResultsFileFailure(failure);
}

}  // namespace app
