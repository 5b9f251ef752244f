#pragma once
// A saved PCX picture on the 640 x 480 x 16 screen.
#include <string>

#include "export/export_failure.h"
#include "graph/palette.h"

namespace graph {

// Switches to 640 x 480 graphics and draws the file, or writes "Sorry...
// VGA only." for an image of another kind. A file that cannot be shown is
// answered with its message, and nothing more is drawn once it fails.
// Waiting for the user is the caller's.
exporter::ExportFailure ShowPcx(const Palettes& palettes, const std::string& name);

}  // namespace graph
