// Temporary stand-ins, replaced as the setup, the measurement and the graph
// actions land. The setup takes the drive list straight from the command
// tail: "+" tests C: once and ends, letters test those drives once.
#include "app/test_run_standins.h"

#include <cctype>

#include "app/test_settings.h"
#include "graph/graph_actions.h"
#include "measure/interval_timer.h"
#include "measure/sector_reader.h"
#include "platform/options.h"
#include "platform/text_console.h"

namespace app {

namespace con = platform::con;

void TestSetup() {
  const std::string& tail = platform::RunOptions().command_tail;
  settings.first_menu_entry = false;
  for (char c : tail) {
    if (c == '+') settings.unattended = true;
    if (std::isalpha(static_cast<unsigned char>(c)) && settings.drive_list.size() < kMaxDriveList)
      settings.drive_list += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (settings.unattended && settings.drive_list.empty()) settings.drive_list = "C";
  if (settings.drive_list.empty()) {
    con::WriteLn("Ratebox v2.0 - no test set up. Press a key to end.");
    con::ReadKey();
    settings.quit = true;
    return;
  }
  for (size_t j = 0; j < settings.drive_list.size(); ++j) {
    TestDrive& drive = settings.drives[j];
    drive.letter = settings.drive_list[j];
    drive.drive_number = static_cast<uint8_t>(drive.letter - 'A');
  }
  settings.unattended = true;
}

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

void RunGraphActions(bool immediate, char drive_letter, const std::string& comment) {
  graph::GraphActions(immediate, drive_letter, comment);
}

void ClearSavedFlags() {
  graph::PcxSaved = false;
  graph::EpsSaved = false;
}

}  // namespace app
