#include "measure/calibration.h"

#include <algorithm>

#include "settings/run_settings.h"
#include "host/disk.h"
#include "measure/busy_animation.h"
#include "measure/interval_timer.h"
#include "measure/measure_pause.h"
#include "measure/rate_curve.h"
#include "measure/sector_reader.h"
#include "measure/stop_key.h"
#include "pc/text_console.h"

namespace measure {

namespace con = pc::con;

namespace {
constexpr int kDisketteSpan = 19;       // sectors 18 down to 0 on A: and B:
constexpr int kDiskSpan = 100;          // sectors 99 down to 0
constexpr double kStartBestMs = 255.0;
constexpr int kPauseMs = 20;
constexpr int kProbeStepSectors = 16;
// The hint stands at the row's right end, clear of the animation after the
// dots.
constexpr char kStopHint[] = "(Esc stops)";
constexpr int kStopHintColumn = 69;

bool IsDiskette(uint8_t drive) { return drive < 2; }

// Passes 0 (possible from the command line; the measurement makes one of
// it) would calibrate nothing, leave a failed probe unseen and scale the
// graph to 1 KB/s.
uint16_t AtLeastOnePass(uint16_t passes) { return std::max<uint16_t>(passes, 1); }

// The animation steps at every s that is a multiple of the kind's spacing.
bool AnimateAt(int kind, int sector) {
  const int spacing = (kind == 1 || kind == 5) ? 9 : kind == 6 ? 7 : 4;
  return sector % spacing == 0;
}

void ReportDiskError(const char* step) { con::WriteLn(std::string(step) + " DiskError = " + HexWord(DiskError)); }

// False, with the step's message, when the last read failed.
bool ReadWentWell(const char* step) {
  if (DiskError == 0) return true;
  ReportDiskError(step);
  return false;
}
}  // namespace

double TimedReadMs(uint32_t t0, uint32_t t1) { return std::max(ElapsedMs(t0, t1), kOneCountMs); }

bool DynaSynch(uint8_t drive, uint16_t passes, int row, int64_t& size_sectors, int32_t& calibration_sector) {
  calibration_sector = 0;
  double best_ms = kStartBestMs;
  int span = kDiskSpan;
  passes = AtLeastOnePass(passes);
  if (IsDiskette(drive)) {
    passes = 1;
    span = kDisketteSpan;
  }
  ProbeDrive(drive, 0, 1, row, size_sectors);
  con::Write("Passes = " + std::to_string(passes) + ".  Working on read calibration for drive " +
             static_cast<char>('A' + drive) + ": ....   ");
  // Every block size up to MaxSec is read from sector 0.
  if (const uint64_t real_size = host::disk::DriveSizeSectors(drive); real_size > 0 && real_size < uint64_t(MaxSec)) {
    con::WriteLn();
    con::WriteLn(std::string("Drive ") + static_cast<char>('A' + drive) + ": holds " + std::to_string(real_size) +
                 (real_size == 1 ? " sector" : " sectors") + "; a test reads blocks of up to " +
                 std::to_string(MaxSec));
    con::WriteLn("sectors, so the drive needs at least " + std::to_string(MaxSec) + ".");
    con::WriteLn("Name a larger drive or image.");
    return false;
  }

  const int x = con::WhereX();
  const int y = con::WhereY();
  con::GotoXY(kStopHintColumn, y);
  con::Write(kStopHint);
  con::GotoXY(x, y);

  uint8_t frame = 1;
  const int kind = ChooseAnimationKind(settings::program.animation_history);
  con::Write(" ");

  for (int pass = 1; pass <= passes; ++pass) {
    for (int sector = span - 1; sector >= 0; --sector) {
      const uint32_t t0 = ReadTimer();
      ReadSectors(drive, sector, 1);
      ReadSectors(drive, 0, 1);
      const uint32_t t1 = ReadTimer();
      if (DiskError != 0) {
        con::WriteLn();
        ReportDiskError("DynaSynch");
        return false;
      }
      const double pair_ms = ElapsedMs(t0, t1);
      if (pair_ms < best_ms) {
        best_ms = pair_ms;
        calibration_sector = sector;
      }
      if (AnimateAt(kind, sector)) BusyStep(kind, frame);
      pause_ms(kPauseMs);
      if (EscPressed()) {
        con::WriteLn();
        return false;
      }
    }
  }
  return true;
}

namespace {

// One probe: the calibration sector, then a timed read of sectors from
// sector 0, which raises peak_kb_s to its rate; each read's failure is
// reported under its own step name.
bool Probe(uint8_t drive, int32_t calibration_sector, int32_t sectors, const char* synch_step,
           const char* timed_step, double& peak_kb_s) {
  ReadSectors(drive, calibration_sector, 1);
  if (!ReadWentWell(synch_step)) return false;
  const uint32_t t0 = ReadTimer();
  ReadSectors(drive, 0, static_cast<uint16_t>(sectors));
  const uint32_t t1 = ReadTimer();
  if (!ReadWentWell(timed_step)) return false;
  peak_kb_s = std::max(peak_kb_s, RateKbS(sectors, TimedReadMs(t0, t1)));
  return true;
}

}  // namespace

bool GetMaxRate(uint8_t drive, uint16_t passes, int32_t calibration_sector, int32_t largest, double& peak_kb_s) {
  peak_kb_s = 1.0;
  passes = AtLeastOnePass(passes);
  if (IsDiskette(drive)) passes = 1;
  for (int pass = 1; pass <= passes; ++pass) {
    for (int32_t sectors = kProbeStepSectors; sectors < largest; sectors += kProbeStepSectors) {
      if (!Probe(drive, calibration_sector, sectors, "GetMaxRate1", "GetMaxRate2", peak_kb_s)) return false;
      pause_ms(kPauseMs);
      if (EscPressed()) return false;
    }
    // No pause follows the largest read.
    if (!Probe(drive, calibration_sector, largest, "GetMaxRate3", "GetMaxRate4", peak_kb_s)) return false;
  }
  con::TextColor(con::LightGrey);
  return true;
}

bool CalibrateDrive(const settings::TestDrive& entry, int row, DriveCalibration& calibration) {
  const auto passes = static_cast<uint16_t>(entry.passes);
  calibration.stopped = false;
  const bool done = DynaSynch(entry.drive_number, passes, row, calibration.size_sectors, calibration.calibration_sector) &&
         GetMaxRate(entry.drive_number, passes, calibration.calibration_sector, MaxSec, calibration.peak_kb_s);
  calibration.stopped = !done && StopAsked();
  return done;
}

std::string HexWord(uint16_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int k = 0; k < 4; ++k) text[static_cast<size_t>(k)] = kDigits[(value >> (12 - 4 * k)) & 0xF];
  return text;
}

}  // namespace measure
