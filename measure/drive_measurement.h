#pragma once
// The measurement proper: the graph opened at the highest peak rate, then
// every drive of the list timed at 1 to 127 sectors per block, its curve
// drawn as it grows, its averages in the legend, and its record handed on.
#include <cstdint>
#include <string>
#include <vector>

#include "measure/calibration.h"
#include "measure/curve_sink.h"
#include "measure/drive_result.h"
#include "measure/run_progress.h"

namespace measure {

constexpr int64_t kSequentialStartSector = 381;
constexpr int kSkipSectors = 5;             // a failed read moves both positions on
constexpr int kMaxFailuresInRow = 1000;     // then the drive is given up
constexpr int kPassPauseMs = 20;

// Where the measurement's curves and records go; the program wires them.
struct MeasureOutputs {
  CurveSink curve_sink;
  // The date and time texts of the graph just opened, which date the test.
  void (*test_date_texts)(std::string& date_text, std::string& time_text);
  // Each drive's record as soon as the drive is done (given up or not),
  // before the next drive is begun.
  void (*drive_finished)(const DriveResult& result);
  // After each block size of each drive (may be left out).
  void (*block_size_done)(const RunProgress& progress) = nullptr;
};

// calibrations: what the calibration found for each drive of the list, in
// list order. Returns false, having read nothing, when the graph did not
// open; otherwise the graph stays open and results holds one record per
// drive, in list order, up to the one Esc stopped (stopped set; Esc is
// looked for in the pause after every pass).
bool MeasureDrives(const std::vector<DriveCalibration>& calibrations, const MeasureOutputs& outputs,
                   std::vector<DriveResult>& results);

}  // namespace measure
