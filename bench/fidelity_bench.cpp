// Ratebox's own Repeat-mode times on an image file: the calibration and the
// measurement of every block size as the program makes them, with the graph
// left out. bench/fidelity.sh sets the times of 1, 8, 64 and 127 sectors
// beside fio's direct reads of the same blocks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "settings/run_settings.h"
#include "measure/calibration.h"
#include "measure/drive_measurement.h"
#include "measure/interval_timer.h"
#include "measure/drive_result.h"
#include "measure/sector_reader.h"
#include "host/disk.h"
#include "pc/text_console.h"

namespace {

// Read from the current directory, where bench/fidelity.sh makes it.
constexpr const char* kImageName = "ratebox_fidelity.img";

// A graph that opens and draws nothing, and no outputs.
measure::MeasureOutputs WithoutGraph() {
  measure::MeasureOutputs outputs{};
  outputs.curve_sink.open_graph = [](double, int32_t& scale_max, bool& ok) {
    scale_max = 1;
    ok = true;
  };
  outputs.curve_sink.begin_curve = [](int) {};
  outputs.curve_sink.plot_pass_point = [](int, double, int32_t scale_max, int) { return scale_max; };
  outputs.curve_sink.plot_curve_point = [](int, double, int32_t scale_max) { return scale_max; };
  outputs.curve_sink.label_curve_end = [](char) {};
  outputs.curve_sink.draw_average_mark = [](int, double, int32_t) {};
  outputs.curve_sink.draw_legend_text = [](int, char, const std::string&) {};
  outputs.test_date_texts = [](std::string&, std::string&) {};
  outputs.drive_finished = [](const measure::DriveResult&) {};
  return outputs;
}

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
  measure::StartIntervalTimer();
  if (!measure::TakeReadBuffer()) {
    state.SkipWithError("no read buffer");
    return;
  }
  const measure::MeasureOutputs outputs = WithoutGraph();
  std::vector<measure::DriveResult> results;
  const auto passes = static_cast<int32_t>(state.range(0));

  for (auto _ : state) {
    settings::program = settings::TestSettings{};
    settings::program.drive_list = "C";
    settings::TestDrive& drive = settings::program.drives[0];
    drive.letter = 'C';
    drive.drive_number = 2;
    drive.passes = passes;
    measure::DiskError = 0;
    measure::DriveCalibration calibration;
    if (!measure::CalibrateDrive(drive, 1, calibration)) {
      state.SkipWithError("a read of the calibration failed");
      break;
    }
    measure::MeasureDrives({calibration}, outputs, results);
  }

  if (!results.empty())
    for (int spb : {1, 8, 64, 127})
      state.counters["ms_" + std::to_string(spb)] = results.back().curve.time_ms[static_cast<size_t>(spb - 1)];
  state.counters["passes"] = settings::program.drives[0].passes;
  state.counters["direct"] = direct ? 1 : 0;
  state.counters["cached"] = cached ? 1 : 0;
  measure::ReleaseReadBuffer();
}
BENCHMARK(BM_RepeatModeTimes)->Arg(9)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
