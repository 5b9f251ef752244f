#include "app/test_run.h"

#include <string>

#include "app/test_settings.h"
#include "measure/rate_curve.h"
#include "measure/sector_reader.h"
#include "platform/dos.h"
#include "platform/shutdown.h"
#include "platform/text_console.h"
#include "app/test_run_standins.h"

namespace app {

namespace con = platform::con;

namespace {
void ResetRun() {
  settings.drive_list.clear();
  settings.live_pass_points = false;
  settings.log_on = false;
  settings.unattended = false;
  measure::DiskError = 0;
  ClearSavedFlags();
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
  if (largest >= kReadBufferBytes && measure::TakeReadBuffer()) return;
  con::SetTextMode();
  con::WriteLn("MaxAvail memory block = " + std::to_string(largest) + " bytes");
  con::WriteLn("       MemAvail total = " + std::to_string(platform::dos::MemAvail()) + " bytes");
  con::WriteLn("Not enough memory to test 127 sector blocks.");
  platform::RuntimeError(platform::kProgramFatalCode);
}
}  // namespace

void TestRun() {
  ResetRun();
  con::SetTextMode();
  ClearDrives();
  CheckDosVersion();
  con::ClrScr();
  TestSetup();
  if (settings.quit) return;

  TakeBufferOrStop();
  con::WriteLn("Drives to test = " + settings.drive_list + "   (" +
               std::to_string(settings.drive_list.size()) + ")");
  const bool graph_open = CalibrateAndMeasure();
  measure::ReleaseReadBuffer();
  if (!graph_open) return;
  if (settings.unattended) con::CosmeticDelay(5000);
  settings.log_on = false;
  const TestDrive& first = settings.drives[0];
  RunGraphActions(settings.unattended, first.letter, first.comment);
}

}  // namespace app
