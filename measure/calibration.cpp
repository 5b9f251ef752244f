#include "measure/calibration.h"

#include <algorithm>

#include "host/disk.h"
#include "measure/interval_timer.h"
#include "measure/measure_context.h"
#include "measure/rate_curve.h"
#include "measure/sector_reader.h"

namespace measure {

namespace {
constexpr int kDisketteSpan = 19;       // sectors 18 down to 0 on A: and B:
constexpr int kDiskSpan = 100;          // sectors 99 down to 0
constexpr double kStartBestMs = 255.0;
constexpr int kPauseMs = 20;
constexpr int kProbeStepSectors = 16;

bool IsDiskette(uint8_t drive) { return drive < 2; }

std::string DiskErrorLine(const char* step, uint16_t disk_error) {
  return std::string(step) + " DiskError = " + HexWord(disk_error);
}

// False, with the step's message, when the read of disk_error failed.
bool ReadWentWell(uint8_t drive, uint16_t disk_error, const char* step, RunObserver& observer) {
  if (disk_error == 0) return true;
  TellOpenNotice(drive, observer);
  observer.ShowLine(DiskErrorLine(step, disk_error));
  return false;
}
}  // namespace

double TimedReadMs(const MeasureContext& context, uint32_t t0, uint32_t t1) {
  return std::max(context.ElapsedMs(t0, t1), kOneCountMs);
}

// Passes 0 (possible from the command line; the measurement makes one of
// it) would calibrate nothing, leave a failed probe unseen and scale the
// graph to 1 KB/s.
int CalibrationPasses(uint8_t drive, int passes) { return IsDiskette(drive) ? 1 : std::max(passes, 1); }

int CalibrationSpan(uint8_t drive) { return IsDiskette(drive) ? kDisketteSpan : kDiskSpan; }

// The first pass only finds a leader; each whole pass after it that keeps
// the leader adds one to its lead.
int PassesIfSettled(int pass, int passes_led, bool lead_changed, int passes_asked) {
  const int led_after = pass == 1 || lead_changed ? 0 : passes_led + 1;
  return std::min(passes_asked, pass + std::max(0, kSettledPasses - led_after));
}

bool DynaSynch(uint8_t drive, uint16_t passes_asked, int row, MeasureContext& context, RunObserver& observer,
               int64_t& size_sectors, int32_t& calibration_sector, CalibrationEnd end, int* passes_made) {
  calibration_sector = 0;
  if (passes_made != nullptr) *passes_made = 0;
  double best_ms = kStartBestMs;
  const int span = CalibrationSpan(drive);
  const int passes = CalibrationPasses(drive, passes_asked);
  // A failed probe stands until a read pair fails in its place: the first
  // pair's check reports it even when the pair itself reads well.
  uint16_t disk_error = ProbeDrive(context.buffer, drive, 0, 1, row, observer, size_sectors);
  const char letter = static_cast<char>('A' + drive);
  observer.CalibrationRowBegun(letter, passes);
  // Every block size up to MaxSec is read from sector 0.
  if (const uint64_t real_size = host::disk::DriveSizeSectors(drive); real_size > 0 && real_size < uint64_t(MaxSec)) {
    observer.EndLine();
    observer.ShowLine(std::string("Drive ") + letter + ": holds " + std::to_string(real_size) +
                      (real_size == 1 ? " sector" : " sectors") + "; a test reads blocks of up to " +
                      std::to_string(MaxSec));
    observer.ShowLine("sectors, so the drive needs at least " + std::to_string(MaxSec) + ".");
    observer.ShowLine("Name a larger drive or image.");
    return false;
  }
  WorkStep step{StepKind::Pair, letter, row, 1, passes, 0, 0, 2, 2};
  if (end == CalibrationEnd::WhenSettled) step.passes_if_settled = PassesIfSettled(1, 0, false, passes);
  observer.CalibrationPairsBegun(step);

  int passes_led = 0;   // whole passes in a row in which the leader stayed
  for (int pass = 1; pass <= passes; ++pass) {
    bool lead_changed = false;
    for (int sector = span - 1; sector >= 0; --sector) {
      const uint32_t t0 = context.ReadTimer();
      const uint16_t synch_error = ReadSectors(context.buffer, drive, sector, 1);
      const uint16_t zero_error = ReadSectors(context.buffer, drive, 0, 1);
      const uint32_t t1 = context.ReadTimer();
      // The pair's later failure speaks for it.
      if (zero_error != 0) disk_error = zero_error;
      else if (synch_error != 0) disk_error = synch_error;
      if (disk_error != 0) {
        TellOpenNotice(drive, observer);
        observer.EndLine();
        observer.ShowLine(DiskErrorLine("DynaSynch", disk_error));
        return false;
      }
      const double pair_ms = context.ElapsedMs(t0, t1);
      step.pass = pass;
      step.read_ms = pair_ms;
      if (pair_ms < best_ms) {
        lead_changed = lead_changed || sector != calibration_sector;
        best_ms = pair_ms;
        calibration_sector = sector;
      }
      if (end == CalibrationEnd::WhenSettled)
        step.passes_if_settled = PassesIfSettled(pass, passes_led, lead_changed, passes);
      observer.CalibrationPairRead(sector);
      context.Pause(kPauseMs);
      observer.StepDone(step);
      if (context.stop.EscPressed()) {
        observer.EndLine();
        return false;
      }
    }
    if (passes_made != nullptr) *passes_made = pass;
    // The first pass only finds a leader; a pass that kept it is a whole
    // pass of its lead.
    passes_led = lead_changed || pass == 1 ? 0 : passes_led + 1;
    if (end == CalibrationEnd::WhenSettled && passes_led >= kSettledPasses) break;
  }
  return true;
}

namespace {

// One probe: the calibration sector, then a timed read of sectors from
// sector 0, which raises peak_kb_s to its rate; each read's failure is
// reported under its own step name. step gets the timed read.
bool Probe(uint8_t drive, int32_t calibration_sector, int32_t sectors, const char* synch_step,
           const char* timed_step, const MeasureContext& context, RunObserver& observer, WorkStep& step,
           double& peak_kb_s) {
  if (!ReadWentWell(drive, ReadSectors(context.buffer, drive, calibration_sector, 1), synch_step, observer)) return false;
  const uint32_t t0 = context.ReadTimer();
  const uint16_t timed_error = ReadSectors(context.buffer, drive, 0, static_cast<uint16_t>(sectors));
  const uint32_t t1 = context.ReadTimer();
  if (!ReadWentWell(drive, timed_error, timed_step, observer)) return false;
  step.read_ms = TimedReadMs(context, t0, t1);
  step.sectors = sectors;
  peak_kb_s = std::max(peak_kb_s, RateKbS(sectors, step.read_ms));
  return true;
}

}  // namespace

bool GetMaxRate(uint8_t drive, uint16_t passes_asked, int row, int32_t calibration_sector, int32_t largest,
                MeasureContext& context, RunObserver& observer, double& peak_kb_s) {
  peak_kb_s = 1.0;
  const int passes = CalibrationPasses(drive, passes_asked);
  WorkStep step{StepKind::Probe, static_cast<char>('A' + drive), row, 1, passes, 0, 0, 1, 0};
  for (int pass = 1; pass <= passes; ++pass) {
    step.pass = pass;
    for (int32_t sectors = kProbeStepSectors; sectors < largest; sectors += kProbeStepSectors) {
      if (!Probe(drive, calibration_sector, sectors, "GetMaxRate1", "GetMaxRate2", context, observer, step,
                 peak_kb_s))
        return false;
      context.Pause(kPauseMs);
      observer.StepDone(step);
      if (context.stop.EscPressed()) return false;
    }
    // No pause follows the largest read.
    if (!Probe(drive, calibration_sector, largest, "GetMaxRate3", "GetMaxRate4", context, observer, step,
               peak_kb_s))
      return false;
    observer.StepDone(step);
  }
  observer.CalibrationDone();
  return true;
}

bool CalibrateDrive(const settings::TestDrive& entry, int row, MeasureContext& context, RunObserver& observer,
                    DriveCalibration& calibration, CalibrationEnd end) {
  const auto passes = static_cast<uint16_t>(entry.passes);
  calibration.stopped = false;
  const bool done = DynaSynch(entry.drive_number, passes, row, context, observer, calibration.size_sectors,
                              calibration.calibration_sector, end, &calibration.passes_made) &&
                    GetMaxRate(entry.drive_number, static_cast<uint16_t>(calibration.passes_made), row,
                               calibration.calibration_sector, MaxSec, context, observer, calibration.peak_kb_s);
  calibration.stopped = !done && context.stop.Asked();
  return done;
}

std::string HexWord(uint16_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int k = 0; k < 4; ++k) text[static_cast<size_t>(k)] = kDigits[(value >> (12 - 4 * k)) & 0xF];
  return text;
}

}  // namespace measure
