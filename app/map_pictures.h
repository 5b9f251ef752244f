#pragma once
// After a map: its graph written to every --picture file, then the keys a
// finished graph offers (F2 PCX, F3 the printer, F4 EPS, Esc), as after a
// curve; an unattended run first shows the graph for 5 s and then closes
// it without a key.
#include "app/program_records.h"
#include "graph/map_graph.h"

namespace app {

// Nothing when the map's graph was never shown. A picture that cannot be
// written, or a save or printout that fails, stops the program as after a
// curve.
void FinishMapGraph(Program& program, const graph::MapGraph& map);

}  // namespace app
