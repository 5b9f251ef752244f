#pragma once
// A map run (--map): the drives of the list mapped one after another in
// place of the test, each map's summary line and results line given out as
// it ends. Nothing is logged: a map is not a test record.
#include "app/program_records.h"
#include "measure/measure_context.h"

namespace app {

// Maps the drives of the list after the setup; times the reads on clock.
void MapRun(Program& program, const measure::RunClock& clock);

// What the screen (and, in an unattended run, standard error) says after
// Esc stopped a map.
constexpr char kMapStoppedLine[] = "Map stopped by Esc: the zones read so far are kept.";

}  // namespace app
