// Temporary stand-ins, replaced as the setup and the graph actions land.
// The setup takes the drive list straight from the command tail: "+" tests
// C: once and ends, letters test those drives once.
#include "app/test_run_standins.h"

#include <cctype>

#include "app/test_settings.h"
#include "graph/graph_actions.h"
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

void RunGraphActions(bool immediate, char drive_letter, const std::string& comment) {
  graph::GraphActions(immediate, drive_letter, comment);
}

void ClearSavedFlags() {
  graph::PcxSaved = false;
  graph::EpsSaved = false;
}

}  // namespace app
