// Ratebox's own Repeat-mode times on an image file: the calibration and the
// measurement of every block size as the program makes them, with the graph
// left out. Every pass's time of every block size goes to a JSON file, for
// bench/fidelity.sh to set beside the replica of the same read pattern and
// fio's nearest job.
//
// Run from the folder of the image; RATEBOX_FIDELITY_PASSES sets the passes
// (default 15). Writes ratebox_passes.json there:
// {"passes": P, "calibration_sector": S, "direct": 0|1, "cached": 0|1,
//  "pass_times_ms": [[...], ...]}, entry i-1 holding block size i's times.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "settings/run_settings.h"
#include "measure/calibration.h"
#include "measure/drive_measurement.h"
#include "measure/interval_timer.h"
#include "measure/measure_context.h"
#include "measure/drive_result.h"
#include "measure/sector_reader.h"
#include "host/disk.h"
#include "pc/text_console.h"

namespace {

// Read from the current directory, where bench/fidelity.sh makes it.
constexpr const char* kImageName = "ratebox_fidelity.img";
constexpr const char* kTimesName = "ratebox_passes.json";
constexpr int32_t kDefaultPasses = 15;

int32_t PassesAsked() {
  const char* text = std::getenv("RATEBOX_FIDELITY_PASSES");
  const long passes = text != nullptr ? std::strtol(text, nullptr, 10) : kDefaultPasses;
  return passes >= 1 ? static_cast<int32_t>(passes) : kDefaultPasses;
}

bool WritePassTimes(const measure::DriveResult& result, bool direct, bool cached) {
  std::FILE* out = std::fopen(kTimesName, "w");
  if (out == nullptr) return false;
  std::fprintf(out, "{\"passes\": %d, \"calibration_sector\": %d, \"direct\": %d, \"cached\": %d,\n",
               result.drive.passes, result.drive.calibration_sector, direct ? 1 : 0, cached ? 1 : 0);
  std::fprintf(out, "\"pass_times_ms\": [");
  for (size_t block = 0; block < result.pass_times_ms.size(); ++block) {
    std::fprintf(out, "%s[", block > 0 ? ",\n" : "\n");
    const std::vector<double>& times_ms = result.pass_times_ms[block];
    for (size_t pass = 0; pass < times_ms.size(); ++pass)
      std::fprintf(out, "%s%.6f", pass > 0 ? ", " : "", times_ms[pass]);
    std::fprintf(out, "]");
  }
  std::fprintf(out, "\n]}\n");
  return std::fclose(out) == 0;
}

// A run shown nowhere: no graph, no outputs and no screen.
struct WithoutGraph final : measure::MeasureEvents, measure::MeasureOutputs, measure::RunObserver {
  bool RunBegun(double, const host::clock::DateTime&) override { return true; }
  void DriveBegun(int, char) override {}
  void PassTimed(int, double) override {}
  void BlockDone(int, double) override {}
  void CurveChanged(const std::vector<double>&, const std::array<std::vector<double>, measure::MaxSec>&) override {}
  void DriveDone(const measure::DriveResult&) override {}
  void ReadsFailed(const measure::DriveResult&) override {}
  void DriveFinished(const measure::DriveResult&) override {}
  void DriveProbed(const measure::ProbedDrive&) override {}
  void CalibrationRowBegun(char, int) override {}
  void CalibrationPairsBegun(const measure::WorkStep&) override {}
  void CalibrationPairRead(int) override {}
  void CalibrationDone() override {}
  void EndLine() override {}
  void ShowLine(const std::string&) override {}
  void ShowNotice(const std::string&) override {}
  void DriveGivenUp(const measure::DriveResult&) override {}
  void MeasuringBegun(int, int) override {}
  void StepDone(const measure::WorkStep&) override {}
};

void BM_RepeatModeTimes(benchmark::State& state) {
  host::disk::DriveEntry entry = host::disk::OpenDrive('C', kImageName);
  if (!entry.drive) {
    state.SkipWithError((std::string("cannot open ") + kImageName + ": " + entry.open_error).c_str());
    return;
  }
  const bool direct = entry.drive->Direct();
  const bool cached = entry.drive->Cached();
  std::vector<host::disk::DriveEntry> table;
  table.push_back(std::move(entry));
  host::disk::SetDriveTable(std::move(table));
  const int32_t overhead_counts = measure::StartIntervalTimer();
  WithoutGraph nothing;
  std::vector<measure::DriveResult> results;
  const int32_t passes = PassesAsked();
  bool calibrated = true;

  for (auto _ : state) {
    settings::TestSettings settings;
    settings.drive_list.assign(1, 'C');
    settings::TestDrive& drive = settings.drives[0];
    drive.letter = 'C';
    drive.drive_number = 2;
    drive.passes = passes;
    measure::DriveCalibration calibration;
    measure::MeasureContext context(measure::ProgramClock(overhead_counts));
    if (!context.buffer.Take()) {
      state.SkipWithError("no read buffer");
      calibrated = false;
      break;
    }
    if (!measure::CalibrateDrive(drive, 1, context, nothing, calibration)) {
      state.SkipWithError("a read of the calibration failed");
      calibrated = false;
      break;
    }
    measure::MeasurePlan plan;
    plan.drives = {drive};
    measure::MeasureDrives(plan, {calibration}, {nothing, nothing, nothing, context}, results);
  }

  if (calibrated && (results.empty() || !results.back().completed))
    state.SkipWithError("the measurement did not complete");
  else if (calibrated && !WritePassTimes(results.back(), direct, cached))
    state.SkipWithError((std::string("cannot write ") + kTimesName).c_str());
  state.counters["passes"] = results.empty() ? 0 : results.back().drive.passes;
  state.counters["direct"] = direct ? 1 : 0;
  state.counters["cached"] = cached ? 1 : 0;
}
BENCHMARK(BM_RepeatModeTimes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
