#include "measure/drive_measurement.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <string>

#include "host/clock.h"
#include "host/disk.h"
#include "host/utc_offset.h"
#include "measure/calibration.h"
#include "measure/interval_timer.h"
#include "measure/measure_context.h"
#include "measure/precision_sweeps.h"
#include "measure/rate_curve.h"
#include "measure/rate_statistics.h"
#include "measure/sector_reader.h"
#include "pc/machine_clock.h"

namespace measure {

namespace {
constexpr double kSequentialHeadroom = 1.25;
constexpr double kRepeatHeadroom = 1.15;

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

// An untimed read of the measurement; gives its error code.
uint16_t ReadAt(DriveRun& run, const ReadBuffer& buffer, int64_t start, uint16_t count) {
  NoteReach(run, start, count);
  return ReadSectors(buffer, run.drive, start, count);
}

// After a read that failed with disk_error: keeps the code and moves both
// positions on. False when the drive is to be given up: the next reads of
// count sectors would run past its end, or too many reads have failed in a
// row.
bool SkipAhead(DriveRun& run, uint16_t disk_error, int count, RunObserver& observer) {
  TellOpenNotice(run.drive, observer);
  run.last_error = disk_error;
  ++run.failures_in_row;
  run.read_position += kSkipSectors;
  run.synch_sector += kSkipSectors;
  run.at_drive_end = run.synch_sector >= run.size_sectors || run.read_position + count > run.size_sectors;
  return !run.at_drive_end && run.failures_in_row < kMaxFailuresInRow;
}

// One pass at SPB spb: the synch read, the timed read, the repeats after
// failures. Gives the time of the last, successful attempt, in ms from the
// two readings' counts and in ns from the same two readings; false when the
// drive is given up.
struct PassTime {
  double ms = 0;
  uint64_t ns = 0;
};
bool TimedPass(DriveRun& run, int spb, const MeasureContext& context, RunObserver& observer, PassTime& elapsed) {
  const auto count = static_cast<uint16_t>(spb);
  for (uint16_t synch_error = ReadAt(run, context.buffer, run.synch_sector, 1); synch_error != 0;
       synch_error = ReadAt(run, context.buffer, run.synch_sector, 1))
    if (!SkipAhead(run, synch_error, spb, observer)) return false;
  run.failures_in_row = 0;

  host::clock::CountStamp t0 = context.ReadStamp();
  uint16_t timed_error = ReadSectors(context.buffer, run.drive, run.read_position, count);
  host::clock::CountStamp t1 = context.ReadStamp();
  NoteReach(run, run.read_position, count);
  if (run.sequential) {
    run.synch_sector += spb;
    run.read_position += spb;
  }
  while (timed_error != 0) {
    if (!SkipAhead(run, timed_error, spb, observer)) return false;
    t0 = context.ReadStamp();
    timed_error = ReadSectors(context.buffer, run.drive, run.read_position, count);
    t1 = context.ReadStamp();
    NoteReach(run, run.read_position, count);
  }
  run.failures_in_row = 0;
  elapsed = {TimedReadMs(context, t0.counts, t1.counts), context.ElapsedNs(t0, t1)};
  return true;
}

// The drive's curve stays as far as it got; it gets no averages and no log
// record, since a test of fewer than all block sizes is no result.
void ReportGivenUp(const DriveRun& run, int spb, const MeasureSeams& seams, DriveResult& result) {
  result.given_up = {spb, run.read_position, run.at_drive_end, run.last_error};
  seams.observer.DriveGivenUp(result);
  seams.events.ReadsFailed(result);
}

// The record's comment gets the mode tag in front, and the record the
// calibration sector it was measured from and the device's facts, holes
// looked for where the reads went.
void KeepTaggedEntry(const std::string& tag, const DriveCalibration& calibration, const DriveRun& run,
                     DriveResult& result) {
  result.drive.comment = settings::Cut(tag + result.drive.comment, settings::kMaxComment);
  result.drive.calibration_sector = calibration.calibration_sector;
  const DeviceFacts facts = FactsOfDevice(result.drive.letter, run.read_end);
  result.path = facts.path;
  result.model = facts.model;
  result.logical_sector_bytes = facts.logical_sector_bytes;
  result.holes = facts.holes;
}

// One drive's measurement under way: where its reads stand and what it
// tells.
struct DriveMeasure {
  const MeasurePlan& plan;
  const MeasureSeams& seams;
  const DriveCalibration& calibration;
  int row = 0;
  int passes = 0;
  std::string tag;
  DriveRun run;
  // Toward a precision target: the block sizes within it so far (-1 before
  // it is first tested), and the time of the sweeps, summed from the
  // timer's readings pass by pass (so that the timer's wrap is no matter).
  bool toward_target = false;
  int blocks_met = -1;
  double elapsed_ms = 0;
  uint32_t last_reading = 0;
};

int64_t BudgetLeftMs(const DriveMeasure& m) {
  return std::max<int64_t>(0, static_cast<int64_t>(m.plan.precision->budget_s) * 1000 -
                                  static_cast<int64_t>(m.elapsed_ms));
}

enum class PassEnd : uint8_t { Read, GivenUp, Stopped };

// One pass at spb: its synch and timed reads, its point when every pass is
// plotted, its pause and its step told. A drive given up gets its entry kept
// and its lines; Esc stops the run.
PassEnd MeasurePass(DriveMeasure& m, int spb, int pass, DriveResult& result) {
  // A walk that would run past the drive's end starts again from the start.
  if (m.run.sequential && m.run.read_position + spb > m.run.size_sectors) {
    m.run.read_position = kSequentialStartSector;
    m.run.synch_sector = m.calibration.calibration_sector;
  }
  PassTime elapsed;
  if (!TimedPass(m.run, spb, m.seams.context, m.seams.observer, elapsed)) {
    KeepTaggedEntry(m.tag, m.calibration, m.run, result);
    ReportGivenUp(m.run, spb, m.seams, result);
    return PassEnd::GivenUp;
  }
  const double elapsed_ms = elapsed.ms;
  m.seams.events.PassTimed(spb, RateKbS(spb, elapsed_ms));
  result.pass_times_ms[static_cast<size_t>(spb - 1)].push_back(elapsed_ms);
  result.pass_times_ns[static_cast<size_t>(spb - 1)].push_back(elapsed.ns);
  m.seams.context.Pause(kPassPauseMs);
  const bool sweeps = m.plan.order == measure::PassOrder::Sweep;
  WorkStep step{StepKind::Pass, result.drive.letter, m.row, pass, m.passes, spb, elapsed_ms, 1, spb, sweeps};
  if (m.toward_target) {
    const uint32_t now = m.seams.context.ReadTimer();
    m.elapsed_ms += m.seams.context.ElapsedMs(m.last_reading, now);
    m.last_reading = now;
    step.toward_target = true;
    step.blocks_met = m.blocks_met;
    step.target_percent = m.plan.precision->target_percent;
    step.budget_left_ms = BudgetLeftMs(m);
  }
  m.seams.observer.StepDone(step);
  if (!m.seams.context.stop.EscPressed()) return PassEnd::Read;
  result.stopped = true;
  return PassEnd::Stopped;
}

// The time of spb from its passes so far: their mean or their median.
double BlockTimeMs(const DriveResult& result, int spb) {
  const std::vector<double>& pass_times_ms = result.pass_times_ms[static_cast<size_t>(spb - 1)];
  if (result.statistic == settings::PassStatistic::Median) return MedianMs(pass_times_ms);
  double pass_time_ms = 0;
  for (const double t : pass_times_ms) pass_time_ms += t;
  return pass_time_ms / static_cast<double>(pass_times_ms.size());
}

// Every pass of one block size before the next; the curve grows point by
// point.
bool MeasureByBlock(DriveMeasure& m, DriveResult& result) {
  for (int spb = 1; spb <= MaxSec; ++spb) {
    for (int pass = 1; pass <= m.passes; ++pass)
      if (MeasurePass(m, spb, pass, result) != PassEnd::Read) return false;
    result.curve.time_ms[static_cast<size_t>(spb - 1)] = BlockTimeMs(result, spb);
    m.seams.events.BlockDone(spb, result.curve.Rate(spb));
  }
  return true;
}

// The curve of the passes so far, told as it takes the place of the one
// before.
void TellCurve(DriveMeasure& m, DriveResult& result) {
  std::vector<double> rates_kb_s(MaxSec);
  for (int spb = 1; spb <= MaxSec; ++spb) {
    result.curve.time_ms[static_cast<size_t>(spb - 1)] = BlockTimeMs(result, spb);
    rates_kb_s[static_cast<size_t>(spb - 1)] = result.curve.Rate(spb);
  }
  m.seams.events.CurveChanged(rates_kb_s, result.pass_times_ms);
}

// Each pass a sweep through every block size; after each sweep the curve of
// the sweeps so far takes the place of the one before.
bool MeasureBySweep(DriveMeasure& m, DriveResult& result) {
  for (int sweep = 1; sweep <= m.passes; ++sweep) {
    for (int spb = 1; spb <= MaxSec; ++spb)
      if (MeasurePass(m, spb, sweep, result) != PassEnd::Read) return false;
    TellCurve(m, result);
  }
  return true;
}

// The extra sweeps are shuffled with a fixed seed: any order that does not
// keep step with a drive's own rhythm will do, and the same run reads in
// the same order.
constexpr std::mt19937::result_type kShuffleSeed = 127;

// Median sweeps until every block size meets the target or the budget is
// spent: first every block size in every sweep, then only those read again
// (measure/precision_sweeps.h), each such sweep in an order of its own. The
// budget is looked at before each pass from the second sweep on, so that
// every block size has a time.
bool MeasureTowardTarget(DriveMeasure& m, DriveResult& result) {
  const PrecisionTarget& target = *m.plan.precision;
  const uint32_t sector_bytes = FactsOfDevice(result.drive.letter, 0).logical_sector_bytes;
  m.toward_target = true;
  m.last_reading = m.seams.context.ReadTimer();
  StandingOutState standing_out;
  std::mt19937 shuffle_random(kShuffleSeed);
  std::vector<int> blocks(MaxSec);
  std::iota(blocks.begin(), blocks.end(), 1);
  bool budget_spent = false;
  for (int sweep = 1; !budget_spent; ++sweep) {
    if (sweep > kSweepsBeforeTarget) std::shuffle(blocks.begin(), blocks.end(), shuffle_random);
    for (const int spb : blocks) {
      if (sweep > 1 && BudgetLeftMs(m) <= 0) {
        budget_spent = true;
        break;
      }
      if (MeasurePass(m, spb, sweep, result) != PassEnd::Read) return false;
    }
    TellCurve(m, result);
    if (sweep < kSweepsBeforeTarget) continue;
    m.blocks_met = MaxSec - static_cast<int>(BlocksNotMet(result.pass_times_ms, target.target_percent).size());
    blocks = BlocksToReadAgain(result.pass_times_ms, target.target_percent, sector_bytes,
                               standing_out);
    if (blocks.empty()) break;
  }
  std::vector<int> not_met = BlocksNotMet(result.pass_times_ms, target.target_percent);
  result.precision = PrecisionOutcome{target.target_percent, not_met.empty(), std::move(not_met)};
  result.drive.passes = PassesOfBlocks(result.pass_times_ms).fewest;
  m.passes = result.drive.passes;
  return true;
}

// Which device stands behind the letter and how busy the machine is, as
// the drive's measurement begins.
void NoteProvenanceBefore(const MeasurePlan& plan, DriveResult& result) {
  const host::disk::DriveEntry* entry = host::disk::FindDrive(result.drive.letter);
  result.device = host::provenance::DeviceProvenanceOf(entry != nullptr ? entry->path : std::string());
  if (plan.hide_serial) result.device.serial = host::provenance::HiddenSerial(result.device.serial);
  result.host = host::provenance::HostProvenanceNow();
}

// Measures entry row (1-based) of the plan into result, which already
// carries the moment the run began.
void MeasureDrive(const MeasurePlan& plan, int row, const DriveCalibration& calibration, const MeasureSeams& seams,
                  DriveResult& result) {
  result.drive = plan.drives[static_cast<size_t>(row - 1)];
  const char letter = result.drive.letter;
  const bool sequential = plan.read_mode == settings::ReadMode::Sequential;
  DriveMeasure m{plan, seams, calibration, row, 0, ModeTag(plan.read_mode), {}};
  const int64_t size_sectors = calibration.size_sectors;
  m.run.drive = result.drive.drive_number;
  m.run.size_sectors = size_sectors;
  m.run.sequential = sequential;
  m.run.synch_sector = calibration.calibration_sector;
  m.run.read_position = sequential ? kSequentialStartSector : 0;

  result.started = pc::clock::Now();
  result.started_utc_offset_minutes = host::clock::UtcOffsetMinutes(result.started);
  result.read_mode = plan.read_mode;
  result.cached = ReadThroughCache(letter);
  result.statistic = plan.precision ? settings::PassStatistic::Median : plan.statistic;
  result.order = plan.precision ? measure::PassOrder::Sweep : plan.order;
  result.size_sectors = size_sectors;
  NoteProvenanceBefore(plan, result);
  seams.events.DriveBegun(row, letter);
  result.drive.passes = PassesThatFit(result.drive.passes, size_sectors);
  m.passes = result.drive.passes;
  // Toward a target the sweeps are open-ended: the first are the fewest.
  if (plan.precision) m.passes = kSweepsBeforeTarget;
  seams.observer.MeasuringBegun(row, m.passes);
  const bool measured = plan.precision                          ? MeasureTowardTarget(m, result)
                        : plan.order == measure::PassOrder::Sweep ? MeasureBySweep(m, result)
                                                                  : MeasureByBlock(m, result);
  result.host.after = host::provenance::LoadFiguresNow();
  if (!measured) return;

  // The sums in block order, pass by pass, whichever order made them.
  RateSums sums;
  double total_time_ms = 0;
  for (int spb = 1; spb <= MaxSec; ++spb) {
    double pass_time_ms = 0;
    for (const double t : result.pass_times_ms[static_cast<size_t>(spb - 1)]) pass_time_ms += t;
    total_time_ms += pass_time_ms;
    AddRate(sums, spb, result.curve.Rate(spb));
  }
  result.total_time_ms = total_time_ms;
  result.averages = ComputeAverages(sums, total_time_ms, m.passes);
  result.total_bytes = TotalBytes(sums, m.passes);
  // Block sizes read more often than others: all the bytes over all the
  // time of every timed read.
  if (const PassRange range = PassesOfBlocks(result.pass_times_ms); range.fewest != range.most) {
    result.total_bytes = BytesOfPasses(result.pass_times_ms);
    result.averages.life_kb_s = static_cast<double>(result.total_bytes) / total_time_ms;
  }
  KeepTaggedEntry(m.tag, calibration, m.run, result);
  result.completed = true;
  seams.events.DriveDone(result);
}

double HighestPeak(const std::vector<DriveCalibration>& calibrations) {
  double highest_kb_s = 1.0;
  for (const DriveCalibration& calibration : calibrations) highest_kb_s = std::max(highest_kb_s, calibration.peak_kb_s);
  return highest_kb_s;
}
}  // namespace

const char* ModeTag(settings::ReadMode mode) { return mode == settings::ReadMode::Sequential ? "(S) " : "(R) "; }

int32_t PassesThatFit(int32_t passes, int64_t size_sectors) {
  if (static_cast<int64_t>(passes) * kSectorsPerPass > size_sectors)
    passes = static_cast<int32_t>(size_sectors / kSectorsPerPass);
  return passes < 1 ? 1 : passes;
}

std::vector<DriveWork> WorkOfRun(const MeasurePlan& plan) {
  std::vector<DriveWork> work;
  for (const settings::TestDrive& entry : plan.drives) {
    const auto device_sectors = static_cast<int64_t>(host::disk::DriveSizeSectors(entry.drive_number));
    DriveWork& drive = work.emplace_back(DriveWork{
        CalibrationPasses(entry.drive_number, entry.passes), CalibrationSpan(entry.drive_number),
        device_sectors > 0 ? PassesThatFit(entry.passes, device_sectors) : std::max(entry.passes, 1)});
    // Toward a precision target the calibration settles as soon as it can,
    // and the sweeps are at least the fewest before the target is tested
    // (the title then counts the budget).
    if (!plan.precision) continue;
    drive.calibration_passes = PassesIfSettled(1, 0, false, drive.calibration_passes);
    drive.passes = kSweepsBeforeTarget;
  }
  return work;
}

bool MeasureDrives(const MeasurePlan& plan, const std::vector<DriveCalibration>& calibrations,
                   const MeasureSeams& seams, std::vector<DriveResult>& results) {
  results.clear();
  const bool sequential = plan.read_mode == settings::ReadMode::Sequential;
  const double scaled_peak_kb_s = HighestPeak(calibrations) * (sequential ? kSequentialHeadroom : kRepeatHeadroom);
  const host::clock::DateTime run_begun = pc::clock::Now();
  if (!seams.events.RunBegun(scaled_peak_kb_s, run_begun)) return false;
  const size_t drives = std::min(plan.drives.size(), calibrations.size());
  for (size_t j = 0; j < drives; ++j) {
    DriveResult& result = results.emplace_back();
    result.run_begun = run_begun;
    MeasureDrive(plan, static_cast<int>(j + 1), calibrations[j], seams, result);
    seams.outputs.DriveFinished(result);
    if (result.stopped) break;
  }
  return true;
}

}  // namespace measure
