#include "app/run_sequence.h"

#include <string>
#include <vector>

#include "app/map_sequence.h"
#include "app/output_wiring.h"
#include "app/picture_outputs.h"
#include "app/program_stops.h"
#include "app/run_checks.h"
#include "app/run_screen.h"
#include "app/setup_dispatcher.h"
#include "graph/graph_actions.h"
#include "graph/graph_screen.h"
#include "graph/legend_texts.h"
#include "graph/run_graph.h"
#include "graph/screen_curves.h"
#include "measure/calibration.h"
#include "measure/drive_measurement.h"
#include "measure/drive_result.h"
#include "measure/figure_marks.h"
#include "measure/sector_reader.h"
#include "measure/measure_context.h"
#include "measure/read_buffer.h"
#include "settings/settings_changes.h"
#include "pc/virtual_pc.h"
#include "host/disk.h"
#include "pc/dos.h"
#include "host/shutdown.h"
#include "pc/text_console.h"

namespace app {

namespace con = pc::con;

namespace {
void CheckDosVersion() {
  if (pc::dos::DosVersion().major < kMinimumDosMajor) {
    con::WriteLn("Unsupported DOS version");
    host::RuntimeError(host::kProgramFatalCode);
  }
}

// The largest free block must hold what the read buffer takes: the largest
// read and its span rounded out to the drive's larger sectors.
void TakeBufferOrStop(measure::ReadBuffer& buffer) {
  const uint32_t largest = pc::dos::MaxAvail();
  if (largest >= measure::ReadBuffer::kTakenBytes && buffer.Take()) return;
  con::SetTextMode();
  con::WriteLn("MaxAvail memory block = " + std::to_string(largest) + " bytes");
  con::WriteLn("       MemAvail total = " + std::to_string(pc::dos::MemAvail()) + " bytes");
  con::WriteLn("Not enough memory to test 127 sector blocks.");
  host::RuntimeError(host::kProgramFatalCode);
}
// Calibrates every drive of the list in order: its calibration sector, its
// size and its peak rate. A failed read (its message written) stops the
// program; Esc stops the run (false).
bool CalibrateDrives(const settings::TestSettings& settings, measure::CalibrationEnd end,
                     measure::MeasureContext& context, RunScreen& screen,
                     std::vector<measure::DriveCalibration>& calibrations) {
  calibrations.assign(settings.drive_list.size(), measure::DriveCalibration{});
  for (size_t j = 0; j < calibrations.size(); ++j) {
    const settings::TestDrive& drive = settings.drives[j];
    if (measure::CalibrateDrive(drive, static_cast<int>(j + 1), context, screen, calibrations[j], end)) continue;
    if (calibrations[j].stopped) return false;
    const host::disk::DriveEntry* entry = host::disk::FindDrive(drive.letter);
    if (entry != nullptr && !entry->drive)
      host::SetStopReason(std::string("drive ") + drive.letter + ": " + entry->path + " cannot be opened (" +
                          entry->open_error + ")");
    else if (!screen.LastShownLine().empty())   // the failed read's own line, beside the runtime error's
      host::SetStopReason(std::string("drive ") + drive.letter + ": " + screen.LastShownLine());
    host::RuntimeError(host::kProgramFatalCode);
  }
  return true;
}

// Esc stopped the test: the drives measured before stay logged, the graph
// closes, and the menu comes back saying so; an unattended run ends with
// exit code 1.
void EndStoppedTest(settings::TestSettings& settings, measure::ReadBuffer& buffer, char stopped_letter,
                    const std::string& finished_letters) {
  settings::SetMenuNotice(settings,
                          StoppedTestNotice(stopped_letter, finished_letters, settings.log_on, settings.log_file_name));
  pc::SetProgress("");
  buffer.Release();
  con::SetTextMode();
  con::WriteLn(kTestStoppedLine);
  if (settings.unattended) StopUnattendedTest(kTestStoppedLine);
  // Long enough to be read before the menu's screen covers it.
  con::CosmeticDelay(2000);
  settings::StopLogging(settings);
}
// An unattended run is judged by its exit code: a drive given up makes the
// normal end say so and end with 1.
// The text screen's reason lies behind the graph: standard error repeats it.
void NoteDrivesWithoutResult(const settings::TestSettings& settings, const std::vector<measure::DriveResult>& results,
                             RunOutcome& outcome) {
  std::string letters, why;
  for (size_t j = 0; j < results.size() && j < settings.drive_list.size(); ++j) {
    if (results[j].completed) continue;
    letters += std::string(letters.empty() ? "" : ", ") + settings.drives[j].letter + ":";
    for (const std::string& line : GivenUpLines(results[j])) why += "\nratebox: " + line;
  }
  if (letters.empty()) return;
  host::SetStopReason("drive " + letters + " gave no result: nothing logged for it" + why);
  outcome.exit_code = 1;
}
}  // namespace

std::string StoppedTestNotice(char stopped_letter, const std::string& finished_letters, bool log_on,
                              const std::string& log_file_name) {
  std::string finished;
  for (const char letter : finished_letters) finished += std::string(finished.empty() ? "" : ", ") + letter + ":";
  std::string notice = std::string("Esc stopped the test of ") + stopped_letter + ":";
  if (log_on && !finished.empty())
    notice += "; " + log_file_name + " holds the tests finished before it: " + finished + ".";
  else if (log_on)
    notice += "; none finished before it; " + log_file_name + " is as it was.";
  else if (!finished.empty())
    notice += "; no log was kept for the tests finished before it.";
  else
    notice += ".";
  return host::disk::WrappedNotice(notice);
}

// What the measurement is handed: the list's entries and the run's choices.
measure::MeasurePlan PlanOfRun(const settings::TestSettings& settings, const RunConfiguration& configuration) {
  measure::MeasurePlan plan;
  const auto& drives = settings.drives;
  plan.drives.assign(drives.begin(), drives.begin() + static_cast<std::ptrdiff_t>(settings.drive_list.size()));
  plan.read_mode = settings.read_mode;
  plan.statistic = settings.statistic;
  plan.order = configuration.platform.order;
  plan.hide_serial = configuration.platform.hide_serial;
  const PlatformOptions& options = configuration.platform;
  if (options.precision_percent > 0) {
    plan.statistic = settings::PassStatistic::Median;
    plan.order = measure::PassOrder::Sweep;
    plan.precision = measure::PrecisionTarget{options.precision_percent, options.budget_s};
  }
  return plan;
}

// The entries keep what the measurement made of them: a small drive's
// lowered passes for the runs after, the tagged comment for the saved
// picture.
void KeepMeasuredEntries(settings::TestSettings& settings, const std::vector<measure::DriveResult>& results) {
  for (size_t j = 0; j < results.size() && j < settings.drive_list.size(); ++j)
    settings::KeepMeasuredDrive(settings, j, results[j].drive);
}
void TestRun(Program& program, const measure::RunClock& clock) {
  settings::TestSettings& settings = program.settings;
  settings::ResetForRun(settings);
  con::SetTextMode();
  CheckDosVersion();
  con::ClrScr();
  TestSetup(program);
  if (settings.quit) return;
  // --map maps the drives chosen in place of their test.
  if (program.configuration.platform.map) {
    MapRun(program, clock);
    return;
  }

  CheckRunOutputs(settings, program.log);
  // --passes stands for every drive, whatever the menu or the command line said.
  settings::ApplyPassesOfRun(settings);
  measure::MeasureContext context(clock);
  TakeBufferOrStop(context.buffer);
  con::WriteLn("Drives to test = " + settings.drive_list + "   (" + std::to_string(settings.drive_list.size()) +
               ")");
  const measure::MeasurePlan plan = PlanOfRun(settings, program.configuration);
  AnimationRandom animation_random = FreshAnimationRandom();
  RunScreen screen(settings.log_on, settings.animation_history, animation_random, measure::WorkOfRun(plan));
  std::vector<measure::DriveCalibration> calibrations;
  // A run toward a precision target ends each calibration once it has settled.
  const measure::CalibrationEnd calibration_end =
      plan.precision ? measure::CalibrationEnd::WhenSettled : measure::CalibrationEnd::AllPasses;
  const bool calibrated = CalibrateDrives(settings, calibration_end, context, screen, calibrations);
  // The calibration chose the animation kinds; the next run chooses others.
  settings::KeepAnimationHistory(settings, screen.AnimationHistory());
  if (!calibrated) {
    size_t stopped = 0;
    while (stopped + 1 < calibrations.size() && !calibrations[stopped].stopped) ++stopped;
    EndStoppedTest(settings, context.buffer, settings.drives[stopped].letter, "");
    return;
  }
  // Each drive's record reaches the outputs as soon as the drive is done.
  std::vector<measure::DriveResult> results;
  graph::ScreenCurves curves(program.graph, program.palettes);
  graph::RunGraph run_graph(curves, settings.live_pass_points, settings.draw_intervals);
  RunOutputs outputs(program.configuration, settings, program.outcome, program.log);
  const bool graph_open = measure::MeasureDrives(plan, calibrations, {run_graph, outputs, screen, context}, results);
  KeepMeasuredEntries(settings, results);
  pc::SetProgress("");
  if (!results.empty() && results.back().stopped) {
    std::string finished_letters;
    for (const measure::DriveResult& result : results)
      if (result.completed) finished_letters += result.drive.letter;
    EndStoppedTest(settings, context.buffer, results.back().drive.letter, finished_letters);
    return;
  }
  context.buffer.Release();
  if (!graph_open) return;
  if (settings.unattended) NoteDrivesWithoutResult(settings, results, program.outcome);
  if (settings.unattended) con::CosmeticDelay(5000);
  settings::StopLogging(settings);
  const settings::TestDrive& first = settings.drives[0];
  // The saved picture's comment carries the first drive's marks, as its legend row does.
  const std::string first_comment =
      !results.empty() && results[0].completed ? graph::LegendComment(results[0]) : first.comment;
  WriteRunPictures(program.configuration.platform.pictures, first.letter, first_comment);
  StopOnExportFailure(graph::OfferGraphActions(program.palettes, settings.unattended, first.letter, first_comment));
}

}  // namespace app
