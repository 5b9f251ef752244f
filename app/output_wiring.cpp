#include "app/output_wiring.h"
#include "app/program_stops.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "export/results_json_writer.h"
#include "export/summary_line.h"
#include "host/options.h"
#include "host/shutdown.h"
#include "settings/run_settings.h"
#include "testlog/log_writer.h"

namespace app {

namespace {
std::string summary_lines;   // printed once the screen is given back
}  // namespace

std::string ProgressText(const measure::WorkStep& step, int drives, int64_t left_ms) {
  const int64_t left_s = (std::max<int64_t>(left_ms, 0) + 999) / 1000;
  std::string minutes = std::to_string(left_s / 60), seconds = std::to_string(left_s % 60);
  if (seconds.size() < 2) seconds.insert(0, 1, '0');
  std::string text = "Ratebox ";
  text += step.drive_letter;
  if (measure::PhaseOf(step.kind) == measure::RunPhase::Calibrating)
    text += std::string(": calibrating, ") + (step.kind == measure::StepKind::Probe ? "peak rate pass " : "pass ") +
            std::to_string(step.pass) + " of " + std::to_string(step.passes);
  else if (step.in_sweeps)
    text += ": sweep " + std::to_string(step.pass) + " of " + std::to_string(step.passes);
  else
    text += ": block size " + std::to_string(step.spb) + " of " + std::to_string(measure::MaxSec);
  if (drives > 1) text += ", drive " + std::to_string(step.drive_number) + " of " + std::to_string(drives);
  text += ", " + minutes + ":" + seconds + " left";
  return text;
}

void RunOutputs::DriveFinished(const measure::DriveResult& result) { HandOverResult(result); }

void HandOverResult(const measure::DriveResult& result) {
  if (!result.completed) return;
  if (settings::program.log_on) LogResult(result);
  if (!host::RunOptions().json_file.empty()) JsonResult(result);
  if (settings::program.unattended) summary_lines += exporter::SummaryLine(result);
}

void PrintSummaryLines() {
  if (summary_lines.empty()) return;
  // The results file's lines keep standard output to themselves.
  std::FILE* out = host::RunOptions().json_file == "-" ? stderr : stdout;
  std::fputs(summary_lines.c_str(), out);
  std::fflush(out);
  summary_lines.clear();
}

void LogResult(const measure::DriveResult& result) {
  const testlog::LogWriteResult written = testlog::AppendLogRecord(settings::program.log_file_name, result);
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
  const std::string failure = exporter::AppendResultsJson(host::RunOptions().json_file, result);
  if (!failure.empty()) StopOnResultsFileFailure(failure);
}

}  // namespace app
