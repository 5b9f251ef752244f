#pragma once
// Where a test run's results go: its curves to the graph screen, and each
// measured drive's record to every output that is on.
#include <cstdint>
#include <string>

#include "measure/drive_measurement.h"
#include "measure/drive_result.h"
#include "testlog/log_files.h"

namespace app {

// HandOverResult for every drive the measurement finishes.
class RunOutputs final : public measure::MeasureOutputs {
 public:
  void DriveFinished(const measure::DriveResult& result) override;
};

// Hands a completed drive's record to each output that is on; a drive given
// up goes to none.
void HandOverResult(const measure::DriveResult& result);

// An unattended run's summary, one line a completed drive, collected as the
// drives finish; PrintSummaryLines writes them (a step of the shutdown chain
// that runs after the front-end has given the terminal back), to standard
// output, or to standard error when --json=- has standard output.
void PrintSummaryLines();

// The test log as an output: appends the record, or ends the program. A log
// that cannot be opened for reading ends it with " File error = N. Program
// aborted." and exit code 1; a failure while creating or writing it is a
// run-time error whose exit code is the failure's code.
void LogResult(testlog::LogFiles& log_files, const measure::DriveResult& result);

// The log's file for this run: a log named through a link the user made is
// written where the link points, decided once as the run starts; a name that
// becomes a link later is not written through (the writer refuses it).
void DecideLogFile(const std::string& given);
std::string LogFileOfTheRun(const std::string& given);

// The files the program's log goes through: the platform's, owned here for
// the whole run and handed to the writer and to the analysis.
testlog::LogFiles& ProgramLogFiles();

// The results file of --json as an output: appends the record's line, or
// ends the program with exit code 1 when the file cannot be written.
void JsonResult(const measure::DriveResult& result);

}  // namespace app
