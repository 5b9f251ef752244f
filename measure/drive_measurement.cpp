#include "measure/drive_measurement.h"

#include <algorithm>
#include <string>

#include "settings/run_settings.h"
#include "console/text_utils.h"
#include "host/clock.h"
#include "host/utc_offset.h"
#include "measure/calibration.h"
#include "measure/figure_marks.h"
#include "measure/interval_timer.h"
#include "measure/measure_pause.h"
#include "measure/rate_curve.h"
#include "measure/rate_statistics.h"
#include "measure/sector_reader.h"
#include "measure/stop_key.h"
#include "pc/text_console.h"

namespace measure {

namespace con = pc::con;

namespace {
constexpr double kSequentialHeadroom = 1.25;
constexpr double kRepeatHeadroom = 1.15;
constexpr int kFirstCurveColour = 10;   // light green, then cyan, red, magenta, yellow
constexpr int kLastCurveColour = 15;    // white for the sixth drive and all later ones

// Where the reads of one drive stand. The synch sector keeps its distance to
// the read position: both move together, by the block in Sequential mode
// and by kSkipSectors after every failed read.
struct DriveRun {
  uint8_t drive = 0;
  int64_t size_sectors = 0;
  bool sequential = false;
  int64_t read_position = 0;
  int64_t synch_sector = 0;
  int failures_in_row = 0;
  bool at_drive_end = false;   // why the drive was given up
  uint16_t last_error = 0;
  int64_t read_end = 0;        // one past the furthest sector read
};

// Notes how far the reads went; called outside the timer readings, so that
// nothing but the request stands between them.
void NoteReach(DriveRun& run, int64_t start, uint16_t count) { run.read_end = std::max(run.read_end, start + count); }

// An untimed read of the measurement.
void ReadAt(DriveRun& run, int64_t start, uint16_t count) {
  NoteReach(run, start, count);
  ReadSectors(run.drive, start, count);
}

// After a failed read: clears DiskError and moves both positions on. False
// when the drive is to be given up: the next reads of count sectors would
// run past its end, or too many reads have failed in a row.
bool SkipAhead(DriveRun& run, int count) {
  run.last_error = DiskError;
  DiskError = 0;
  ++run.failures_in_row;
  run.read_position += kSkipSectors;
  run.synch_sector += kSkipSectors;
  run.at_drive_end = run.synch_sector >= run.size_sectors || run.read_position + count > run.size_sectors;
  return !run.at_drive_end && run.failures_in_row < kMaxFailuresInRow;
}

// One pass at SPB spb: the synch read, the timed read, the repeats after
// failures. Gives the time of the last, successful attempt; false when the
// drive is given up.
bool TimedPass(DriveRun& run, int spb, double& elapsed_ms) {
  const auto count = static_cast<uint16_t>(spb);
  ReadAt(run, run.synch_sector, 1);
  while (DiskError != 0) {
    if (!SkipAhead(run, spb)) return false;
    ReadAt(run, run.synch_sector, 1);
  }
  run.failures_in_row = 0;

  uint32_t t0 = ReadTimer();
  ReadSectors(run.drive, run.read_position, count);
  uint32_t t1 = ReadTimer();
  NoteReach(run, run.read_position, count);
  if (run.sequential) {
    run.synch_sector += spb;
    run.read_position += spb;
  }
  while (DiskError != 0) {
    if (!SkipAhead(run, spb)) return false;
    t0 = ReadTimer();
    ReadSectors(run.drive, run.read_position, count);
    t1 = ReadTimer();
    NoteReach(run, run.read_position, count);
  }
  run.failures_in_row = 0;
  elapsed_ms = TimedReadMs(t0, t1);
  return true;
}

int CurveColour(int row) { return std::min(row + kFirstCurveColour - 1, kLastCurveColour); }

// Small drives cannot hold the asked passes: as many whole passes of 8,128
// sectors as fit, at least one. The entry keeps the lowered value.
void LimitPasses(settings::TestDrive& entry, int64_t size_sectors) {
  if (static_cast<int64_t>(entry.passes) * kSectorsPerPass > size_sectors)
    entry.passes = static_cast<int32_t>(size_sectors / kSectorsPerPass);
  if (entry.passes < 1) entry.passes = 1;
}

// The drive's curve stays as far as it got; it gets no averages and no log
// record, since a test of fewer than all block sizes is no result.
void ReportGivenUp(const settings::TestDrive& entry, const DriveRun& run, int spb, const std::string& tag, int row,
                   const CurveSink& sink, DriveResult& result) {
  const std::string why = run.at_drive_end ? "reads failed up to the drive's end"
                                           : console::NumberText(kMaxFailuresInRow) + " reads failed in a row";
  result.given_up_lines = {
      std::string("Drive ") + entry.letter + ": measurement stopped at " + std::to_string(spb) +
          " sectors per block, near sector " + console::NumberText(run.read_position) + ".",
      "  " + why + " (DiskError = " + HexWord(run.last_error) + "); no result for this drive."};
  for (const std::string& line : result.given_up_lines) con::WriteLn(line);
  sink.begin_curve(CurveColour(row));
  sink.draw_legend_text(row, entry.letter,
                        settings::Cut(tag + "no result: reads failed at " + std::to_string(spb) + " SPB",
                                      settings::kMaxComment));
}

// The entry's comment gets the mode tag in front, and the record the entry
// as it is logged, with the calibration sector it was measured from, and
// the device's facts, holes looked for where the reads went.
void KeepTaggedEntry(settings::TestDrive& entry, const std::string& tag, const DriveCalibration& calibration,
                     const DriveRun& run, DriveResult& result) {
  entry.comment = settings::Cut(tag + entry.comment, settings::kMaxComment);
  result.drive = entry;
  result.drive.calibration_sector = calibration.calibration_sector;
  const DeviceFacts facts = FactsOfDevice(entry.letter, run.read_end);
  result.path = facts.path;
  result.model = facts.model;
  result.logical_sector_bytes = facts.logical_sector_bytes;
  result.holes = facts.holes;
}

// Measures entry row (1-based) of the list on the open graph into result,
// which already carries the test's date. scale_max follows the graph's axis
// as the plot calls raise it.
void MeasureDrive(int row, const DriveCalibration& calibration, int32_t& scale_max, const MeasureOutputs& outputs,
                  DriveResult& result) {
  const CurveSink& sink = outputs.curve_sink;
  const int64_t begun_ms = host::clock::MonotonicMs();
  settings::TestDrive& entry = settings::program.drives[static_cast<size_t>(row - 1)];
  const bool sequential = settings::program.read_mode == settings::ReadMode::Sequential;
  const std::string tag = sequential ? "(S) " : "(R) ";
  const int colour = CurveColour(row);
  const int64_t size_sectors = calibration.size_sectors;

  DriveRun run;
  run.drive = entry.drive_number;
  run.size_sectors = size_sectors;
  run.sequential = sequential;
  run.synch_sector = calibration.calibration_sector;
  run.read_position = sequential ? kSequentialStartSector : 0;

  result.started = host::clock::Now();
  result.started_utc_offset_minutes = host::clock::UtcOffsetMinutes(result.started);
  result.read_mode = settings::program.read_mode;
  result.cached = ReadThroughCache(entry.letter);
  result.statistic = settings::program.statistic;
  result.size_sectors = size_sectors;
  sink.begin_curve(colour);
  RateSums sums;
  LimitPasses(entry, size_sectors);
  const int passes = entry.passes;
  double total_time_ms = 0;

  for (int spb = 1; spb <= MaxSec; ++spb) {
    std::vector<double>& pass_times_ms = result.pass_times_ms[static_cast<size_t>(spb - 1)];
    double pass_time_ms = 0;
    for (int pass = 1; pass <= passes; ++pass) {
      // A walk that would run past the drive's end starts again from the start.
      if (sequential && run.read_position + spb > size_sectors) {
        run.read_position = kSequentialStartSector;
        run.synch_sector = calibration.calibration_sector;
      }
      double elapsed_ms = 0;
      if (!TimedPass(run, spb, elapsed_ms)) {
        KeepTaggedEntry(entry, tag, calibration, run, result);
        ReportGivenUp(entry, run, spb, tag, row, sink, result);
        return;
      }
      if (settings::program.live_pass_points)
        scale_max = sink.plot_pass_point(spb, RateKbS(spb, elapsed_ms), scale_max, colour);
      pass_times_ms.push_back(elapsed_ms);
      pass_time_ms += elapsed_ms;
      pause_ms(kPassPauseMs);
      if (EscPressed()) {
        result.stopped = true;
        return;
      }
    }
    total_time_ms += pass_time_ms;
    result.curve.time_ms[static_cast<size_t>(spb - 1)] =
        result.statistic == host::PassStatistic::Median ? MedianMs(pass_times_ms) : pass_time_ms / passes;
    const double rate_kb_s = result.curve.Rate(spb);
    AddRate(sums, spb, rate_kb_s);
    scale_max = sink.plot_curve_point(spb, rate_kb_s, scale_max);
    if (outputs.block_size_done != nullptr)
      outputs.block_size_done(RunProgress{entry.letter, spb, MaxSec, passes, row,
                                          static_cast<int>(settings::program.drive_list.size()),
                                          host::clock::MonotonicMs() - begun_ms});
  }

  result.total_time_ms = total_time_ms;
  result.averages = ComputeAverages(sums, total_time_ms, passes);
  result.total_bytes = TotalBytes(sums, passes);
  sink.label_curve_end(entry.letter);
  sink.begin_curve(colour);
  sink.draw_average_mark(row, result.averages.linear_kb_s, scale_max);
  KeepTaggedEntry(entry, tag, calibration, run, result);
  sink.draw_legend_text(row, entry.letter, LegendComment(result));
  result.completed = true;
}

double HighestPeak(const std::vector<DriveCalibration>& calibrations) {
  double highest_kb_s = 1.0;
  for (const DriveCalibration& calibration : calibrations) highest_kb_s = std::max(highest_kb_s, calibration.peak_kb_s);
  return highest_kb_s;
}
}  // namespace

bool MeasureDrives(const std::vector<DriveCalibration>& calibrations, const MeasureOutputs& outputs,
                   std::vector<DriveResult>& results) {
  results.clear();
  const bool sequential = settings::program.read_mode == settings::ReadMode::Sequential;
  const double scaled_peak_kb_s = HighestPeak(calibrations) * (sequential ? kSequentialHeadroom : kRepeatHeadroom);
  int32_t scale_max = 0;
  bool opened = false;
  outputs.curve_sink.open_graph(scaled_peak_kb_s, scale_max, opened);
  if (!opened) return false;
  std::string date_text, time_text;
  outputs.test_date_texts(date_text, time_text);
  const size_t drives = std::min(settings::program.drive_list.size(), calibrations.size());
  for (size_t j = 0; j < drives; ++j) {
    DriveResult& result = results.emplace_back();
    result.date_text = date_text;
    result.time_text = time_text;
    MeasureDrive(static_cast<int>(j + 1), calibrations[j], scale_max, outputs, result);
    outputs.drive_finished(result);
    if (result.stopped) break;
  }
  return true;
}

}  // namespace measure
