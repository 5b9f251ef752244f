#pragma once
// What a run shows while it calibrates and measures. The measurement tells
// the observer what happened; the program's run screen draws it, so that
// measure/ itself never touches the screen.
#include <cstdint>
#include <string>

#include "measure/drive_result.h"
#include "measure/run_progress.h"

namespace measure {

// A drive's boot sector as the probe read it, before its calibration.
struct ProbedDrive {
  char letter = 0;
  int row = 0;                 // its entry in the drive list, 1-based
  int64_t size_sectors = 0;
  std::string open_notice;     // why the drive cannot be opened; empty when it can
};

class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // The drive's size and letter in the title panel; from then on the text
  // goes to the drive's progress row.
  virtual void DriveProbed(const ProbedDrive& drive) = 0;
  // The start of the progress row: the passes and the drive calibrated.
  virtual void CalibrationRowBegun(char letter, int passes) = 0;
  // The read pairs begin (the busy animation starts; first is the step to
  // come), then one call after each pair, at sector.
  virtual void CalibrationPairsBegun(const WorkStep& first) = 0;
  virtual void CalibrationPairRead(int sector) = 0;
  virtual void CalibrationDone() = 0;
  // Ends the current line of text.
  virtual void EndLine() = 0;
  virtual void ShowLine(const std::string& line) = 0;
  // A notice on a line of its own.
  virtual void ShowNotice(const std::string& notice) = 0;
  // A drive whose reads were given up (its record's given_up says why),
  // before its legend row is drawn.
  virtual void DriveGivenUp(const DriveResult& result) = 0;
  // The measurement of drive (1-based) begins, with passes as it makes them.
  virtual void MeasuringBegun(int drive_number, int passes) = 0;
  // After each step of the work (its pause included): a read pair or a
  // probe of the calibration, a pass of the measurement.
  virtual void StepDone(const WorkStep& step) = 0;
};

}  // namespace measure
