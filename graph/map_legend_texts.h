#pragma once
// The texts of a map's legend rows (and of its saved picture's comment):
// the kind of map and the drive with the marks of figures that are not the
// drive's own, and what the map found slow and unreadable.
#include <string>

#include "measure/map_result.h"

namespace graph {

// "full map, incomplete: stopped by Esc, MODEL [cached]": the kind, why it
// ended early when it did, the drive's model (its path without one), cut
// where it must be to leave the marks room within the comment's 50
// characters.
std::string MapLegendComment(const measure::MapResult& result);

// "slow: 2 regions, 107 MB" or "slow: none".
std::string SlowRegionsText(const measure::MapResult& result);

// "unreadable: 3 sectors" or "unreadable: none".
std::string UnreadableSectorsText(const measure::MapResult& result);

}  // namespace graph
