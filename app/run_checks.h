#pragma once
// What a run will need at its end, looked at before it starts, so that no
// measurement is lost to a file that can never be written.
#include "app/output_wiring.h"
#include "settings/run_settings.h"

namespace app {

// The test log (when logging is on) opens for appending or can be created
// in its folder (its file decided into log), and, where the graph can be
// saved (not in an unattended run), the folder F2 and F4 save into takes
// new files; otherwise the program stops before anything is measured.
void CheckRunOutputs(const settings::TestSettings& settings, ProgramLog& log);

}  // namespace app
