#pragma once
// One test run: reset, DOS check, setup, memory, calibration, measurement,
// graph actions.
#include <cstdint>
#include <string>
#include <vector>

#include "app/program_records.h"
#include "measure/drive_measurement.h"
#include "measure/drive_result.h"
#include "measure/measure_context.h"

namespace app {

// One run over the program's records. It times its reads on the clock and
// pauses with the pause it is given (the program gives
// measure::ProgramClock()).
void TestRun(Program& program, const measure::RunClock& clock);

// What the measurement is handed: the list's entries and the run's choices.
measure::MeasurePlan PlanOfRun(const settings::TestSettings& settings, const RunConfiguration& configuration);
// The entries keep what the measurement made of them (results in list
// order): a small drive's lowered passes for the runs after, the tagged
// comment for the saved picture.
void KeepMeasuredEntries(settings::TestSettings& settings, const std::vector<measure::DriveResult>& results);
// What the screen (and, in an unattended run, standard error) says after
// Esc stopped a test.
constexpr char kTestStoppedLine[] = "Test stopped by Esc.";
// What the menu says when it comes back after Esc stopped the test of the
// drive: what the log (when one is kept) holds of the drives finished before.
std::string StoppedTestNotice(char stopped_letter, const std::string& finished_letters, bool log_on,
                              const std::string& log_file_name);

// The DOS major version below which the program refuses to run.
constexpr int kMinimumDosMajor = 4;

}  // namespace app
