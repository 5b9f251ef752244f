#pragma once
// The menu's View item once a file is known: the picture shown full screen
// until Enter, then back to the program's own text screen.
#include <string>

#include "export/export_failure.h"
#include "graph/palette.h"

namespace graph {

// Fades out, shows the file (or "Sorry... VGA only."), waits for Enter,
// fades back to the start-up colours and redraws the text screen with its
// title panel. A file that cannot be shown is answered at once, with the
// screen as the failure left it.
exporter::ExportFailure ViewPcxFile(const Palettes& palettes, const std::string& name);

}  // namespace graph
