#include "measure/calibration.h"

#include <algorithm>

#include "settings/run_settings.h"
#include "measure/busy_animation.h"
#include "measure/interval_timer.h"
#include "measure/measure_calls.h"
#include "measure/sector_reader.h"
#include "host/shutdown.h"
#include "pc/text_console.h"

namespace measure {

namespace con = pc::con;

namespace {
constexpr int kDisketteSpan = 19;       // sectors 18 down to 0 on A: and B:
constexpr int kDiskSpan = 100;          // sectors 99 down to 0
constexpr double kStartBestMs = 255.0;
constexpr int kPauseMs = 20;
constexpr int kProbeStepSectors = 16;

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

[[noreturn]] void DiskErrorStop(const char* step) {
  con::WriteLn(std::string(step) + " DiskError = " + HexWord(DiskError));
  host::RuntimeError(host::kProgramFatalCode);
}

void StopOnDiskError(const char* step) {
  if (DiskError != 0) DiskErrorStop(step);
}
}  // namespace

double TimedReadMs(uint32_t t0, uint32_t t1) { return std::max(ElapsedMs(t0, t1), kOneCountMs); }

int32_t DynaSynch(uint8_t drive, uint16_t passes, int row, int64_t& size_sectors) {
  int32_t calibration_sector = 0;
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
        DiskErrorStop("DynaSynch");
      }
      const double pair_ms = ElapsedMs(t0, t1);
      if (pair_ms < best_ms) {
        best_ms = pair_ms;
        calibration_sector = sector;
      }
      if (AnimateAt(kind, sector)) BusyStep(kind, frame);
      measure_calls.pause_ms(kPauseMs);
    }
  }
  return calibration_sector;
}

namespace {

// One probe: the calibration sector, then a timed read of sectors from
// sector 0; each read's failure stops the program under its own step name.
double ProbeRateKbS(uint8_t drive, int32_t calibration_sector, int32_t sectors, const char* synch_step,
                    const char* timed_step) {
  ReadSectors(drive, calibration_sector, 1);
  StopOnDiskError(synch_step);
  const uint32_t t0 = ReadTimer();
  ReadSectors(drive, 0, static_cast<uint16_t>(sectors));
  const uint32_t t1 = ReadTimer();
  StopOnDiskError(timed_step);
  return sectors * static_cast<double>(kSectorBytes) / TimedReadMs(t0, t1);
}

}  // namespace

double GetMaxRate(uint8_t drive, uint16_t passes, int32_t calibration_sector, int32_t largest) {
  double peak_kb_s = 1.0;
  passes = AtLeastOnePass(passes);
  if (IsDiskette(drive)) passes = 1;
  for (int pass = 1; pass <= passes; ++pass) {
    for (int32_t sectors = kProbeStepSectors; sectors < largest; sectors += kProbeStepSectors) {
      peak_kb_s = std::max(peak_kb_s, ProbeRateKbS(drive, calibration_sector, sectors, "GetMaxRate1", "GetMaxRate2"));
      measure_calls.pause_ms(kPauseMs);
    }
    // No pause follows the largest read.
    peak_kb_s = std::max(peak_kb_s, ProbeRateKbS(drive, calibration_sector, largest, "GetMaxRate3", "GetMaxRate4"));
  }
  con::TextColor(con::LightGrey);
  return peak_kb_s;
}

std::string HexWord(uint16_t value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int k = 0; k < 4; ++k) text[static_cast<size_t>(k)] = kDigits[(value >> (12 - 4 * k)) & 0xF];
  return text;
}

}  // namespace measure
