#pragma once
// The one-line main menu of the setup screen's working window.
#include <string_view>

#include "settings/run_settings.h"

namespace app {

// Clears the window, shows the ten items (passes and read mode as the
// settings hold them) and returns the upper-case hotkey of the item picked. A notice,
// when given, stands below the menu while it waits (a message the command
// line left that the clearing would otherwise take away at once).
char MenuSelect(const settings::TestSettings& settings, std::string_view notice = {});

// The menu code of an extended key's scan code (F1..F10 are 1..10, the
// cursor keys the codes the menu moves by); others are their own code.
uint8_t MenuCodeOfScan(uint8_t scan_code);

}  // namespace app
