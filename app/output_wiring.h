#pragma once
// Where a test run's results go: each measured drive's record to every
// output that is on (the log, the results file, the summary lines).
#include <cstdint>
#include <string>

#include "app/run_configuration.h"
#include "app/run_outcome.h"
#include "measure/drive_measurement.h"
#include "measure/drive_result.h"
#include "settings/run_settings.h"
#include "testlog/log_files.h"

namespace app {

// The log's file for this run: a log named through a link the user made is
// written where the link points, decided once as the run starts; a name that
// becomes a link later is not written through (the writer refuses it).
struct RunLogFile {
  std::string given;  // the name the settings hold
  std::string file;   // where it was found to lead when the run began
};
RunLogFile DecideLogFile(const std::string& given);
// The file to write for the name given: the decided one when it is the
// name decided, else the name itself.
std::string LogFileOfTheRun(const RunLogFile& decided, const std::string& given);

// The program's log: the files it goes through (the platform's, handed to
// the writer and to the analysis) and the file decided for the run.
struct ProgramLog {
  testlog::LogFiles files;
  RunLogFile decided;
};

// Hands a completed drive's record to each output that is on; a drive given
// up goes to none. Over the records the program hands it: the run's
// configuration and settings, the outcome the summary lines go to, the log.
class RunOutputs final : public measure::MeasureOutputs {
 public:
  RunOutputs(const RunConfiguration& configuration, const settings::TestSettings& settings, RunOutcome& outcome,
             ProgramLog& log)
      : configuration_(configuration), settings_(settings), outcome_(outcome), log_(log) {}
  void DriveFinished(const measure::DriveResult& result) override;

 private:
  const RunConfiguration& configuration_;
  const settings::TestSettings& settings_;
  RunOutcome& outcome_;
  ProgramLog& log_;
};

// An unattended run's summary, one line a completed drive, collected as the
// drives finish; PrintSummaryLines writes them (a step of the shutdown chain
// that runs after the front-end has given the terminal back), to standard
// output, or to standard error when --json=- has standard output.
void PrintSummaryLines(RunOutcome& outcome, const std::string& json_file);

// The test log as an output: appends the record to the file of the run for
// log_name, or ends the program. A log that cannot be opened for reading
// ends it with " File error = N. Program aborted." and exit code 1; a
// failure while creating or writing it is a run-time error whose exit code
// is the failure's code.
void LogResult(testlog::LogFiles& log_files, const RunLogFile& decided, const std::string& log_name,
               const measure::DriveResult& result);

// The results file of --json as an output: appends the record's line, or
// ends the program with exit code 1 when the file cannot be written.
void JsonResult(const std::string& json_file, const measure::DriveResult& result);

}  // namespace app
