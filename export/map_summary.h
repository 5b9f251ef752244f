#pragma once
// A drive's map as one line for scripts on standard output: "C: map full
// 128 zones lowest 41.250 median 160.112 highest 171.004 KB/s slow 1 region
// 13421772 bytes unreadable 3 sectors", then the marks that apply
// (" [cached]", " [holes]", " [4096-byte sectors]"), " [incomplete: WHY]"
// for a map that stopped early, and " (not logged: maps are not test
// records)" when a log was asked for.
#include <string>

#include "measure/map_result.h"

namespace exporter {

// The line of one map, "\n" at its end.
std::string MapSummaryLine(const measure::MapResult& result, bool log_asked);

}  // namespace exporter
