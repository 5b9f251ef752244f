#pragma once
// The measurement proper: the run begun at the highest peak rate, then
// every drive of the list timed at 1 to 127 sectors per block, its curve
// told as it grows and its averages when it is done, and its record handed
// on.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "measure/calibration.h"
#include "measure/drive_result.h"
#include "measure/measure_events.h"
#include "measure/measure_context.h"
#include "measure/run_observer.h"
#include "measure/precision_target.h"
#include "measure/run_progress.h"
#include "settings/run_settings.h"

namespace measure {

constexpr int64_t kSequentialStartSector = 381;
constexpr int kSkipSectors = 5;             // a failed read moves both positions on
constexpr int kMaxFailuresInRow = 1000;     // then the drive is given up
constexpr int kPassPauseMs = 20;

// What a run measures, as the program hands it over: the entries of the
// drive list in order, and the choices that hold for all of them.
struct MeasurePlan {
  std::vector<settings::TestDrive> drives;
  settings::ReadMode read_mode = settings::ReadMode::Repeat;
  settings::PassStatistic statistic = settings::PassStatistic::Mean;
  measure::PassOrder order = measure::PassOrder::Block;
  bool hide_serial = false;   // each record shows a stable hash in place of the drive's serial
  // Measure until the figures are this precise (median sweeps, whatever
  // statistic and order say), or without a target as many passes as asked.
  std::optional<PrecisionTarget> precision;
};

// The mode tag the record's comment gets in front: "(S) " for Sequential,
// "(R) " for Repeat.
const char* ModeTag(settings::ReadMode mode);

// Where each drive's record goes as soon as the drive is done (given up or
// not), before the next drive is begun.
class MeasureOutputs {
 public:
  virtual ~MeasureOutputs() = default;
  virtual void DriveFinished(const DriveResult& result) = 0;
};

// The three seams of a run, all owned by the program, and the run's
// measurement context (its clock, pause and stop key). The events go to the
// run's graph, the records to the outputs, the progress to the observer.
struct MeasureSeams {
  MeasureEvents& events;
  MeasureOutputs& outputs;
  RunObserver& observer;
  MeasureContext& context;
};

// Small drives cannot hold the asked passes: as many whole passes of 8,128
// sectors as fit, at least one.
int32_t PassesThatFit(int32_t passes, int64_t size_sectors);

// What the run will do for each drive of the plan: its calibration, and its
// passes as the device's size lets them be.
std::vector<DriveWork> WorkOfRun(const MeasurePlan& plan);

// calibrations: what the calibration found for each drive of the plan, in
// its order. Returns false, having read nothing, when the run could not be
// shown (RunBegun said so); otherwise results holds one record per
// drive, in list order, up to the one Esc stopped (stopped set; Esc is
// looked for in the pause after every pass). Each record's entry carries
// the passes as made (a small drive lowers them) and the tagged comment.
bool MeasureDrives(const MeasurePlan& plan, const std::vector<DriveCalibration>& calibrations,
                   const MeasureSeams& seams, std::vector<DriveResult>& results);

}  // namespace measure
