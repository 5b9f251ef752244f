#pragma once
// The setup of every test run: the setup screen (title panel above, the
// menu's working window below), the command line on the first entry, and
// the menu items until Go! or Quit. Its results are in the program's
// settings.
#include <string>

#include "app/program_records.h"

namespace app {

// Fills the drive list, the drives, the log file name and the flags of the
// program's settings, or sets quit.
void TestSetup(Program& program);

// "(R-1)": the read mode's letter and the passes text.
std::string ModeTag(const settings::TestSettings& settings);

}  // namespace app
