/*
 * Takes one test from a clean state to its graph: reset, setup, calibration, measurement, graph
 * actions. The steps share the settings and the globals of measure and graph, so the resets must
 * come before TestSetup, which fills the drives again. The read buffer is held only from the end
 * of the setup to the end of the measurement.
 */
#include "app/test_run.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/test_settings.h"
#include "app/test_setup.h"
#include "graph/graph_actions.h"
#include "measure/calibration.h"
#include "measure/drive_measurement.h"
#include "measure/rate_curve.h"
#include "measure/sector_reader.h"
#include "platform/dos.h"
#include "platform/shutdown.h"
#include "platform/text_console.h"

namespace app {

namespace con = platform::con;

namespace {
void ResetRun() {
  settings.drive_list.clear();
  settings.live_pass_points = false;
  settings.log_on = false;
  settings.unattended = false;
  measure::DiskError = 0;
  graph::PcxSaved = false;
  graph::EpsSaved = false;
}

void ClearDrives() {
  measure::curve.time_ms.fill(1.0);
  for (TestDrive& drive : settings.drives) {
    drive.letter = 0;
    drive.drive_number = 0;
    drive.calibration_sector = 0;
    drive.comment.clear();
  }
}

void CheckDosVersion() {
  if (platform::dos::DosVersion().major < kMinimumDosMajor) {
    con::WriteLn("Unsupported DOS version");
    platform::RuntimeError(platform::kProgramFatalCode);
  }
}

void TakeBufferOrStop() {
  const uint32_t largest = platform::dos::MaxAvail();
  // The size check comes first, so no buffer is tried for when the largest block is too small; a
  // failed take ends in the same message.
  if (largest >= kReadBufferBytes && measure::TakeReadBuffer()) return;
  con::SetTextMode();
  con::WriteLn("MaxAvail memory block = " + std::to_string(largest) + " bytes");
  con::WriteLn("       MemAvail total = " + std::to_string(platform::dos::MemAvail()) + " bytes");
  con::WriteLn("Not enough memory to test 127 sector blocks.");
  platform::RuntimeError(platform::kProgramFatalCode);
}
// Calibrates every drive of the list in order: its calibration sector, its
// size and its peak rate. Gives the highest peak rate, at least 1.0.
double CalibrateDrives(std::vector<int64_t>& drive_sizes) {
  // This floor also holds for an empty list: peaks of 0.4 and 0.7 give 1.0, peaks of 900 and 1200
  // give 1200.
  double highest_peak_kb_s = 1.0;
  for (size_t j = 0; j < settings.drive_list.size(); ++j) {
    TestDrive& drive = settings.drives[j];
    const auto passes = static_cast<uint16_t>(drive.passes);
    int64_t size_sectors = 0;
    // DynaSynch takes the drive's place counted from 1 and sets size_sectors. It must run before
    // GetMaxRate, which is given the sector found here.
    drive.calibration_sector = measure::DynaSynch(drive.drive_number, passes, static_cast<int>(j + 1), size_sectors);
    // Added in list order, so drive_sizes[j] belongs to settings.drives[j].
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
  // Quitting leaves before the buffer is taken, so there is nothing to release.
  if (settings.quit) return;

  TakeBufferOrStop();
  con::WriteLn("Drives to test = " + settings.drive_list + "   (" +
               std::to_string(settings.drive_list.size()) + ")");
  std::vector<int64_t> drive_sizes;
  const double highest_peak_kb_s = CalibrateDrives(drive_sizes);
  const bool graph_open = measure::MeasureDrives(highest_peak_kb_s, drive_sizes);
  // Released before graph_open is looked at, so both ways out give the buffer back.
  measure::ReleaseReadBuffer();
  if (!graph_open) return;
  if (settings.unattended) con::CosmeticDelay(5000);
  settings.log_on = false;
  // The graph actions get the first drive's letter and comment, even when several were tested.
  const TestDrive& first = settings.drives[0];
  graph::GraphActions(settings.unattended, first.letter, first.comment);
}

}  // namespace app
