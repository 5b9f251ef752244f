#pragma once
// The text screen of a test run as the measurement's observer: the title
// panel's drive picture, each drive's progress row with its busy animation,
// the notices and the lines of a drive given up, and the progress in the
// terminal's or window's title.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/busy_animation.h"
#include "measure/drive_result.h"
#include "measure/run_observer.h"
#include "measure/run_progress.h"

namespace app {

class RunScreen : public measure::RunObserver {
 public:
  // log_on: the screen has a row more above the progress rows. The
  // animation kinds are drawn from the run's animation_random, none of the
  // animation_history's (the last kinds chosen, newest last); each kind
  // chosen joins the screen's own history, which the run keeps in its
  // settings (AnimationHistory), so that the next drives and runs choose
  // others. work: what the run will do for each drive, for the time left.
  RunScreen(bool log_on, const std::array<uint8_t, 5>& animation_history, AnimationRandom& animation_random,
            std::vector<measure::DriveWork> work);
  // The last animation kinds, newest last: those given and those chosen since.
  const std::array<uint8_t, 5>& AnimationHistory() const { return animation_history_; }

  void DriveProbed(const measure::ProbedDrive& drive) override;
  void CalibrationRowBegun(char letter, int passes) override;
  void CalibrationPairsBegun(const measure::WorkStep& first) override;
  void CalibrationPairRead(int sector) override;
  void CalibrationDone() override;
  void EndLine() override;
  void ShowLine(const std::string& line) override;
  // The last line ShowLine wrote (a failed read's "... DiskError = XXXX"),
  // for standard error when that read stops the program.
  const std::string& LastShownLine() const { return last_shown_line_; }
  void ShowNotice(const std::string& notice) override;
  void DriveGivenUp(const measure::DriveResult& result) override;
  void MeasuringBegun(int drive_number, int passes) override;
  void StepDone(const measure::WorkStep& step) override;

 private:
  void ShowProgress(const measure::WorkStep& step);

  bool log_on_;
  std::array<uint8_t, 5> animation_history_;
  AnimationRandom& animation_random_;
  int animation_kind_ = 0;
  std::string last_shown_line_;
  uint8_t animation_frame_ = 1;
  measure::RunEstimate estimate_;
};

// The progress line the title shows: the drive, the phase (the calibration's
// pass, "of at most" the passes asked when it may settle early, or the
// block size reached), the drive of how many, and the time left.
std::string ProgressText(const measure::WorkStep& step, int drives, int64_t left_ms);

// Why a drive was given up, as the text screen says it and standard error
// repeats it: two lines.
std::vector<std::string> GivenUpLines(const measure::DriveResult& result);

}  // namespace app
