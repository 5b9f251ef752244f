#include "app/run_sequence.h"

#include <algorithm>
#include <string>
#include <vector>

#include "settings/run_settings.h"
#include "app/setup_dispatcher.h"
#include "graph/graph_actions.h"
#include "measure/calibration.h"
#include "measure/drive_measurement.h"
#include "measure/rate_curve.h"
#include "measure/sector_reader.h"
#include "host/dos.h"
#include "host/shutdown.h"
#include "pc/text_console.h"

namespace app {

namespace con = pc::con;

namespace {
void ResetRun() {
  settings::program.drive_list.clear();
  settings::program.live_pass_points = false;
  settings::program.log_on = false;
  settings::program.unattended = false;
  measure::DiskError = 0;
  graph::PcxSaved = false;
  graph::EpsSaved = false;
}

void ClearDrives() {
  measure::curve.time_ms.fill(1.0);
  for (settings::TestDrive& drive : settings::program.drives) {
    drive.letter = 0;
    drive.drive_number = 0;
    drive.calibration_sector = 0;
    drive.comment.clear();
  }
}

void CheckDosVersion() {
  if (host::dos::DosVersion().major < kMinimumDosMajor) {
    con::WriteLn("Unsupported DOS version");
    host::RuntimeError(host::kProgramFatalCode);
  }
}

void TakeBufferOrStop() {
  const uint32_t largest = host::dos::MaxAvail();
  if (largest >= kReadBufferBytes && measure::TakeReadBuffer()) return;
  con::SetTextMode();
  con::WriteLn("MaxAvail memory block = " + std::to_string(largest) + " bytes");
  con::WriteLn("       MemAvail total = " + std::to_string(host::dos::MemAvail()) + " bytes");
  con::WriteLn("Not enough memory to test 127 sector blocks.");
  host::RuntimeError(host::kProgramFatalCode);
}
// Calibrates every drive of the list in order: its calibration sector, its
// size and its peak rate. Gives the highest peak rate, at least 1.0.
double CalibrateDrives(std::vector<int64_t>& drive_sizes) {
  double highest_peak_kb_s = 1.0;
  for (size_t j = 0; j < settings::program.drive_list.size(); ++j) {
    settings::TestDrive& drive = settings::program.drives[j];
    const auto passes = static_cast<uint16_t>(drive.passes);
    int64_t size_sectors = 0;
    drive.calibration_sector = measure::DynaSynch(drive.drive_number, passes, static_cast<int>(j + 1), size_sectors);
    drive_sizes.push_back(size_sectors);
    highest_peak_kb_s = std::max(
        highest_peak_kb_s, measure::GetMaxRate(drive.drive_number, passes, drive.calibration_sector, measure::MaxSec));
  }
  return highest_peak_kb_s;
}
}  // namespace

void TestRun() {
  ResetRun();
  con::SetTextMode();
  ClearDrives();
  CheckDosVersion();
  con::ClrScr();
  TestSetup();
  if (settings::program.quit) return;

  TakeBufferOrStop();
  con::WriteLn("Drives to test = " + settings::program.drive_list + "   (" +
               std::to_string(settings::program.drive_list.size()) + ")");
  std::vector<int64_t> drive_sizes;
  const double highest_peak_kb_s = CalibrateDrives(drive_sizes);
  const bool graph_open = measure::MeasureDrives(highest_peak_kb_s, drive_sizes);
  measure::ReleaseReadBuffer();
  if (!graph_open) return;
  if (settings::program.unattended) con::CosmeticDelay(5000);
  settings::program.log_on = false;
  const settings::TestDrive& first = settings::program.drives[0];
  graph::GraphActions(settings::program.unattended, first.letter, first.comment);
}

}  // namespace app
