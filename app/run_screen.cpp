/*
 * Turns the measurement's callbacks into text on the screen and a progress line in the title.
 * DriveProbed fills in the title panel, then narrows the console window to the drive's own row, so
 * that the calls after it write relative to that row. Calibration puts a heading, a stop hint and
 * an animation there, its kind chosen anew when the pairs begin. Finished steps feed one run
 * estimate, which supplies the time left. The free functions at the end only build text, so other
 * code can reuse their wording.
 */
#include "app/run_screen.h"

#include <algorithm>

#include "app/busy_animation.h"
#include "console/text_utils.h"
#include "host/clock.h"
#include "host/disk.h"
#include "measure/calibration.h"
#include "measure/drive_measurement.h"
#include "measure/run_progress.h"
#include "measure/sector_reader.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "pc/machine_clock.h"

namespace app {

namespace con = pc::con;

namespace {
// Where the drive picture of the title panel is.
constexpr int kSizeColumn = 54, kSizeRow = 4;
constexpr int kLightColumn = 51, kLightRow = 5;
constexpr int kLetterColumn = 59, kLetterRow = 7;
constexpr uint8_t kSunCharacter = 15;

// The hint stands at the row's right end, clear of the animation after the
// dots.
constexpr char kStopHint[] = "(Esc stops)";
// Eleven characters from here fill columns 69 to 79.
constexpr int kStopHintColumn = 69;

// How long the word on a cached drive stands on its progress row.
constexpr int kCachedNoticeMs = 2000;

// The shift binds tighter than the bitwise or: foreground 4 on background 7 gives 0x74. A
// background above 7 would reach the blink bit.
constexpr uint8_t Attribute(uint8_t foreground, uint8_t background) {
  return static_cast<uint8_t>(foreground | background << 4);
}

// The animation steps at every sector that is a multiple of the kind's spacing.
bool AnimateAt(int kind, int sector) {
  // Sector 36 steps kinds 1 and 5 (36 = 4 * 9) and those spaced by 4, but not kind 6, whose
  // nearest step is at 35.
  const int spacing = (kind == 1 || kind == 5) ? 9 : kind == 6 ? 7 : 4;
  return sector % spacing == 0;
}
}  // namespace

// The history is copied, while the random source is held by reference and must outlive the screen.
// The estimate's clock starts here and is restarted when pairs or measuring begin.
RunScreen::RunScreen(bool log_on, const std::array<uint8_t, 5>& animation_history, AnimationRandom& animation_random,
                     std::vector<measure::DriveWork> work)
    : log_on_(log_on),
      animation_history_(animation_history),
      animation_random_(animation_random),
      estimate_(measure::StartEstimate(std::move(work), pc::clock::MonotonicMs())) {}

void RunScreen::DriveProbed(const measure::ProbedDrive& drive) {
  // The previous drive left the window on its progress row, and GotoXY counts from the window's
  // corner, so the panel needs the full screen back first.
  con::Window(1, 1, pc::kTextColumns, pc::kTextRows);
  con::GotoXY(kSizeColumn, kSizeRow);
  con::SetTextAttr(Attribute(con::Red, con::LightGrey));
  con::Write(measure::SizeFieldText(drive.size_sectors));
  con::GotoXY(kLightColumn, kLightRow);
  con::SetTextAttr(Attribute(con::LightGreen, con::LightGrey) | con::kBlinkBit);
  con::WriteChar(kSunCharacter);
  con::GotoXY(kLetterColumn, kLetterRow);
  con::SetTextAttr(Attribute(con::LightCyan, con::Blue));
  con::WriteChar(static_cast<uint8_t>(drive.letter));
  con::SetTextAttr(Attribute(con::LightGrey, con::Black));

  // One progress row per drive below the panel; for a drive whose row would
  // lie below the screen the window call is ignored and the cursor stays
  // just after the letter.
  const int top = (log_on_ ? 18 : 17) + drive.row;
  // With logging on and row 2, the window starts at screen row 20, which then counts as row 1.
  con::Window(1, top, pc::kTextColumns, pc::kTextRows);
  // An ignored call leaves the old top in place, so comparing it shows whether this drive got a
  // row.
  const bool on_progress_row = con::CurrentWindow().top == top;
  if (on_progress_row) con::GotoXY(1, 1);

  if (!drive.open_notice.empty()) {
    ShowNotice(drive.open_notice);
    return;
  }
  host::disk::DriveEntry* entry = host::disk::FindDrive(drive.letter);
  // The flag is kept in the drive's entry, not in this object, so a later screen finds it set and
  // does not repeat the notice or its delay.
  if (on_progress_row && measure::ReadThroughCache(drive.letter) && !entry->cached_notice_shown) {
    entry->cached_notice_shown = true;
    con::Write(measure::CachedNoticeText(drive.letter));
    con::CosmeticDelay(kCachedNoticeMs);
    // The notice is wiped so that the calibration heading starts on an empty row.
    con::GotoXY(1, 1);
    con::ClrEol();
  }
}

void RunScreen::CalibrationRowBegun(char letter, int passes) {
  con::Write("Passes = " + std::to_string(passes) + ".  Working on read calibration for drive " + letter +
             ": ....   ");
}

void RunScreen::CalibrationPairsBegun(const measure::WorkStep& first) {
  // The clock restarts before the title is first shown, so that the time left counts from the
  // pairs' start.
  measure::RestartClock(estimate_, pc::clock::MonotonicMs());
  ShowProgress(first);
  // The cursor is put back after the hint, because the animation carries on from the dots at the
  // end of the heading.
  const int x = con::WhereX();
  const int y = con::WhereY();
  con::GotoXY(kStopHintColumn, y);
  con::Write(kStopHint);
  con::GotoXY(x, y);
  animation_frame_ = 1;
  // Chosen afresh for each calibration; CalibrationPairRead relies on this kind and on the frame
  // reset above.
  animation_kind_ = ChooseAnimationKind(animation_history_, animation_random_);
  con::Write(" ");
}

void RunScreen::CalibrationPairRead(int sector) {
  if (AnimateAt(animation_kind_, sector)) BusyStep(animation_kind_, animation_frame_);
}

void RunScreen::CalibrationDone() { con::TextColor(con::LightGrey); }

void RunScreen::EndLine() { con::WriteLn(); }

void RunScreen::ShowLine(const std::string& line) {
  // Kept because a failed read's line is also wanted as the stop reason when calibration ends the
  // program.
  last_shown_line_ = line;
  con::WriteLn(line);
}

void RunScreen::ShowNotice(const std::string& notice) {
  // A notice may arrive with the cursor in mid-row, such as just after the panel's letter when the
  // drive has no row; it then starts on a new line.
  if (con::WhereX() != 1) con::WriteLn();
  con::WriteLn(notice);
}

void RunScreen::DriveGivenUp(const measure::DriveResult& result) {
  for (const std::string& line : GivenUpLines(result)) con::WriteLn(line);
}

void RunScreen::MeasuringBegun(int drive_number, int passes) {
  // The estimate learns the drive's pass count before its clock restarts.
  measure::MeasuringDrive(estimate_, drive_number, passes);
  measure::RestartClock(estimate_, pc::clock::MonotonicMs());
}

void RunScreen::StepDone(const measure::WorkStep& step) {
  // The step is noted first, so that the title shows a time left that already includes it.
  measure::NoteStep(estimate_, step, pc::clock::MonotonicMs());
  ShowProgress(step);
}

void RunScreen::ShowProgress(const measure::WorkStep& step) {
  pc::SetProgress(
      ProgressText(step, static_cast<int>(estimate_.drives.size()), measure::TimeLeftMs(estimate_)));
}

namespace {
// "98 of 127 block sizes within 2%", or before the target is first tested
// "at least 6 before the target is tested".
std::string TargetProgress(const measure::WorkStep& step) {
  // A negative count marks a target not tested yet; zero is a real result and is shown as "0 of"
  // the block sizes.
  if (step.blocks_met < 0)
    return "at least " + std::to_string(measure::kSweepsBeforeTarget) + " before the target is tested";
  return std::to_string(step.blocks_met) + " of " + std::to_string(measure::MaxSec) + " block sizes within " +
         measure::TargetPercentText(step.target_percent);
}
}  // namespace

// The branches go from the most specific case down: calibration first, then sweeps toward a
// target, then fixed sweeps, else the block size. Sweep 3 of 5 on the first of two drives C and D
// reads "Ratebox C: sweep 3 of 5, drive 1 of 2, " and then the time left.
std::string ProgressText(const measure::WorkStep& step, int drives, int64_t left_ms) {
  std::string text = "Ratebox ";
  text += step.drive_letter;
  if (measure::PhaseOf(step.kind) == measure::RunPhase::Calibrating)
    text += std::string(": calibrating, ") + (step.kind == measure::StepKind::Probe ? "peak rate pass " : "pass ") +
            std::to_string(step.pass) + (step.passes_if_settled > 0 ? " of at most " : " of ") +
            std::to_string(step.passes);
  else if (step.toward_target)
    text += ": sweep " + std::to_string(step.pass) + ", " + TargetProgress(step);
  else if (step.in_sweeps)
    text += ": sweep " + std::to_string(step.pass) + " of " + std::to_string(step.passes);
  else
    text += ": block size " + std::to_string(step.spb) + " of " + std::to_string(measure::MaxSec);
  // A run of a single drive leaves this part out.
  if (drives > 1) text += ", drive " + std::to_string(step.drive_number) + " of " + std::to_string(drives);
  // Toward a target the time left is the budget's: the sweeps end sooner
  // when the figures are precise enough.
  if (step.toward_target) return text + ", " + console::MinutesSecondsText(step.budget_left_ms) + " of the budget left";
  return text + ", " + console::MinutesSecondsText(left_ms) + " left";
}

// Expects a result whose give-up record is filled in. The second line is indented under the first,
// and callers add their own prefix to each.
std::vector<std::string> GivenUpLines(const measure::DriveResult& result) {
  const measure::GiveUp& given_up = result.given_up;
  const std::string why = given_up.at_drive_end
                              ? "reads failed up to the drive's end"
                              : console::NumberText(measure::kMaxFailuresInRow) + " reads failed in a row";
  return {std::string("Drive ") + result.drive.letter + ": measurement stopped at " + std::to_string(given_up.spb) +
              " sectors per block, near sector " + console::NumberText(given_up.near_sector) + ".",
          "  " + why + " (DiskError = " + measure::HexWord(given_up.last_error) + "); no result for this drive."};
}

}  // namespace app
