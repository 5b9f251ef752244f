#pragma once
// Where a run stands after each step of its work (a read pair or a probe of
// the calibration, a pass of the measurement), and how long it has still to
// go, worked out from what the steps so far took.
#include <cstdint>
#include <vector>

namespace measure {

enum class RunPhase : uint8_t { Calibrating, Measuring };
// A calibration's read pair (a sector, then sector 0), one of its peak-rate
// probes, or one pass of the measurement at one block size.
enum class StepKind : uint8_t { Pair, Probe, Pass };

struct WorkStep {
  StepKind kind = StepKind::Pass;
  char drive_letter = 0;
  int drive_number = 0;    // 1-based in the list
  int pass = 0;            // 1-based, of passes (the calibration's own passes while calibrating)
  int passes = 0;
  int spb = 0;             // a pass's block size; 0 in the calibration
  // The timed reads of the step: their time, how many, and their sectors.
  double read_ms = 0;
  int reads = 0;
  int sectors = 0;
  bool in_sweeps = false;  // a pass is a sweep through every block size
  // A run with a precision target: the block sizes within it after the
  // last sweep (-1 before it is first tested, or without one), the target,
  // and the time left within the budget.
  bool toward_target = false;
  int blocks_met = -1;
  double target_percent = 0;
  int64_t budget_left_ms = 0;
  // A read pair of a calibration that ends once it has settled: the passes
  // it makes in all if its leader holds from now on (0: a calibration that
  // makes every pass asked). A probe's passes are those the calibration made.
  int passes_if_settled = 0;
};

RunPhase PhaseOf(StepKind kind);

// What a run's work is for each drive of the list, in order.
struct DriveWork {
  int calibration_passes = 1;
  int calibration_span = 100;   // read pairs of one calibration pass
  int passes = 1;               // of the measurement
};

// The time a run has still to go. Each step costs its timed reads and an
// overhead (the pause after it, its untimed read, the program's own work):
// the reads cost a + b x sectors each, a and b fitted to every timed read so
// far, and the overhead of each kind of step is the mean of what it was, a
// step of a kind not yet seen taken from the kinds seen. A step that came
// long after the one before (the program was stopped and continued, or the
// screen changed between phases) teaches nothing about the overhead.
struct RunEstimate {
  std::vector<DriveWork> drives;
  struct Done {
    int pairs = 0, probes = 0, passes = 0;
    int64_t probe_sectors = 0, pass_sectors = 0;
  };
  std::vector<Done> done;
  // Per read: sectors x against ms y.
  double reads = 0, sum_x = 0, sum_y = 0, sum_xx = 0, sum_xy = 0;
  struct Overhead {
    double total_ms = 0;
    int steps = 0;
  };
  Overhead pair_overhead, probe_overhead, pass_overhead;
  int64_t last_step_ms = 0;   // the monotonic clock at the end of the last step
};

RunEstimate StartEstimate(std::vector<DriveWork> drives, int64_t now_ms);
// A drive's calibration or measurement begins at now_ms: its first step is
// timed from there, not from the last step before, so that what happened in
// between (a notice, the graph opening) is no step's cost.
void RestartClock(RunEstimate& estimate, int64_t now_ms);
// Drive (1-based) is measured with passes, which a small drive lowers.
void MeasuringDrive(RunEstimate& estimate, int drive_number, int passes);
// The step ended at now_ms, its pause included.
void NoteStep(RunEstimate& estimate, const WorkStep& step, int64_t now_ms);
int64_t TimeLeftMs(const RunEstimate& estimate);

// The probes of one calibration pass read 16, 32, ..., 112 sectors and then
// the largest block.
constexpr int kProbesPerPass = 8;
constexpr int kProbeSectorsPerPass = 16 + 32 + 48 + 64 + 80 + 96 + 112 + 127;

}  // namespace measure
