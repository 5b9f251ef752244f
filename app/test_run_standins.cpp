// Temporary stand-ins, replaced as the measurement and the graph actions
// land.
#include "app/test_run_standins.h"

#include "app/test_settings.h"
#include "measure/interval_timer.h"
#include "measure/sector_reader.h"
#include "platform/text_console.h"

namespace app {

namespace con = platform::con;

bool CalibrateAndMeasure() {
  for (size_t j = 0; j < settings.drive_list.size(); ++j) {
    const TestDrive& drive = settings.drives[j];
    int64_t size = 0;
    measure::DiskError = 0;
    measure::ProbeDrive(drive.drive_number, 0, 1, static_cast<int>(j + 1), size);
    const uint32_t t0 = measure::ReadTimer();
    measure::ReadSectors(drive.drive_number, 0, 127);
    const uint32_t t1 = measure::ReadTimer();
    con::WriteLn(std::string("Drive ") + drive.letter + ": " + std::to_string(size) + " sectors, 127 read in " +
                 std::to_string(measure::ElapsedMs(t0, t1)) + " ms, DiskError " + std::to_string(measure::DiskError));
  }
  return true;
}

void RunGraphActions(bool immediate, char, const std::string&) {
  if (!immediate) con::ReadKey();
}

void ClearSavedFlags() {}

}  // namespace app
