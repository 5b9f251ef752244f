#include "measure/run_progress.h"

#include <algorithm>
#include <cmath>

#include "measure/rate_curve.h"

namespace measure {

namespace {
// What a step's overhead is taken to be before any step was seen: the pause
// that follows it.
constexpr double kNominalPauseMs = 20.0;
// A step's overhead above this (and ten times the mean of its kind) is a
// stop or a change of screens, not the step's own cost.
constexpr double kLongestOverheadMs = 1000.0;
// The overheads seen, or the expected one while none has been.
double Mean(const RunEstimate::Overhead& overhead, double expected_ms) {
  return overhead.steps > 0 ? overhead.total_ms / overhead.steps : expected_ms;
}

// The cost of one read: a + b x sectors, never below zero.
struct ReadCost {
  double a_ms = 0;
  double b_ms_per_sector = 0;
  double Of(double sectors) const { return a_ms + b_ms_per_sector * sectors; }
};

ReadCost FittedReadCost(const RunEstimate& e) {
  if (e.reads <= 0) return {};
  const double sxx = e.sum_xx - e.sum_x * e.sum_x / e.reads;
  const double sxy = e.sum_xy - e.sum_x * e.sum_y / e.reads;
  const double mean_y = e.sum_y / e.reads;
  if (!(sxx > 1e-9)) return {mean_y, 0};   // reads of one size only
  double b = sxy / sxx;
  double a = mean_y - b * e.sum_x / e.reads;
  if (b < 0) return {mean_y, 0};
  if (a < 0) return {0, e.sum_x > 0 ? e.sum_y / e.sum_x : 0};
  return {a, b};
}

struct Overheads {
  double pair_ms, probe_ms, pass_ms;
};

// Each kind's mean, a kind not yet seen taken from the one before it plus
// the untimed read it has that the other has not.
Overheads OverheadsOf(const RunEstimate& e, const ReadCost& read) {
  Overheads o{};
  o.pair_ms = Mean(e.pair_overhead, kNominalPauseMs);
  o.probe_ms = Mean(e.probe_overhead, o.pair_ms + read.Of(1));
  o.pass_ms = Mean(e.pass_overhead, e.probe_overhead.steps > 0 ? o.probe_ms : o.pair_ms + read.Of(1));
  return o;
}

RunEstimate::Overhead& OverheadOf(RunEstimate& e, StepKind kind) {
  switch (kind) {
    case StepKind::Pair: return e.pair_overhead;
    case StepKind::Probe: return e.probe_overhead;
    case StepKind::Pass: break;
  }
  return e.pass_overhead;
}
}  // namespace

RunPhase PhaseOf(StepKind kind) { return kind == StepKind::Pass ? RunPhase::Measuring : RunPhase::Calibrating; }

RunEstimate StartEstimate(std::vector<DriveWork> drives, int64_t now_ms) {
  RunEstimate estimate;
  estimate.done.assign(drives.size(), {});
  estimate.drives = std::move(drives);
  estimate.last_step_ms = now_ms;
  return estimate;
}

void RestartClock(RunEstimate& estimate, int64_t now_ms) { estimate.last_step_ms = now_ms; }

void MeasuringDrive(RunEstimate& estimate, int drive_number, int passes) {
  if (drive_number >= 1 && drive_number <= static_cast<int>(estimate.drives.size()))
    estimate.drives[static_cast<size_t>(drive_number - 1)].passes = passes;
}

void NoteStep(RunEstimate& e, const WorkStep& step, int64_t now_ms) {
  const double interval_ms = static_cast<double>(now_ms - e.last_step_ms);
  e.last_step_ms = now_ms;
  if (step.reads > 0) {
    const double x = static_cast<double>(step.sectors) / step.reads, y = step.read_ms / step.reads;
    e.reads += step.reads;
    e.sum_x += x * step.reads;
    e.sum_y += y * step.reads;
    e.sum_xx += x * x * step.reads;
    e.sum_xy += x * y * step.reads;
  }
  const Overheads expected = OverheadsOf(e, FittedReadCost(e));
  const double expected_ms = step.kind == StepKind::Pair    ? expected.pair_ms
                             : step.kind == StepKind::Probe ? expected.probe_ms
                                                            : expected.pass_ms;
  const double overhead_ms = std::max(0.0, interval_ms - step.read_ms);
  if (overhead_ms <= std::max(kLongestOverheadMs, 10 * expected_ms)) {
    RunEstimate::Overhead& overhead = OverheadOf(e, step.kind);
    overhead.total_ms += overhead_ms;
    ++overhead.steps;
  }
  if (step.drive_number < 1 || step.drive_number > static_cast<int>(e.done.size())) return;
  RunEstimate::Done& done = e.done[static_cast<size_t>(step.drive_number - 1)];
  DriveWork& work = e.drives[static_cast<size_t>(step.drive_number - 1)];
  switch (step.kind) {
    case StepKind::Pair:
      ++done.pairs;
      // A calibration that settles early makes only the passes its rule can
      // still take, fewer than asked once its leader holds.
      if (step.passes_if_settled > 0) work.calibration_passes = step.passes_if_settled;
      break;
    case StepKind::Probe:
      work.calibration_passes = step.passes;
      ++done.probes;
      done.probe_sectors += step.sectors;
      break;
    case StepKind::Pass:
      ++done.passes;
      done.pass_sectors += step.spb;
      break;
  }
}

int64_t TimeLeftMs(const RunEstimate& e) {
  const ReadCost read = FittedReadCost(e);
  const Overheads overhead = OverheadsOf(e, read);
  double left_ms = 0;
  for (size_t j = 0; j < e.drives.size(); ++j) {
    const DriveWork& work = e.drives[j];
    const RunEstimate::Done& done = e.done[j];
    const double pairs = std::max(0, work.calibration_passes * work.calibration_span - done.pairs);
    const double probes = std::max(0, work.calibration_passes * kProbesPerPass - done.probes);
    const double probe_sectors =
        std::max<double>(0, static_cast<double>(work.calibration_passes) * kProbeSectorsPerPass - static_cast<double>(done.probe_sectors));
    const double passes = std::max(0, work.passes * MaxSec - done.passes);
    const double pass_sectors =
        std::max<double>(0, static_cast<double>(work.passes) * kSectorsPerPass - static_cast<double>(done.pass_sectors));
    left_ms += pairs * (overhead.pair_ms + 2 * read.Of(1));
    left_ms += probes * (overhead.probe_ms + read.a_ms) + probe_sectors * read.b_ms_per_sector;
    left_ms += passes * (overhead.pass_ms + read.a_ms) + pass_sectors * read.b_ms_per_sector;
  }
  return std::llround(left_ms);
}

}  // namespace measure
