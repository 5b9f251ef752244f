#pragma once
// A drive's map as one line of the results file, of kind "map": the
// drive, how it was mapped, its zones' rates, its slow regions and its
// unreadable sectors, and whether every zone was read.
// docs/results-json.md describes every field.
#include <string>

#include "measure/map_result.h"

namespace exporter {

// The object of one map, whole or not: no line break inside, "\n" at the end.
std::string MapJsonLine(const measure::MapResult& result);

}  // namespace exporter
