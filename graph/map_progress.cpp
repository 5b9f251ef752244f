/*
 * Estimates a map's remaining time from its average pace and words it for the title.
 */
#include "graph/map_progress.h"

#include <algorithm>

#include "console/text_utils.h"
#include "graph/graph_frame.h"

namespace graph {

std::string MapProgressText(char letter, int zone_number, int zones, double kb_s, int64_t left_ms) {
  return std::string("Ratebox ") + letter + ": map zone " + console::NumberText(zone_number) + " of " +
         console::NumberText(zones) + ", " + console::NumberText(RoundHalfAway(kb_s)) + " KB/s, " +
         console::MinutesSecondsText(left_ms) + " left";
}

int64_t MapTimeLeftMs(int64_t elapsed_ms, int zones_read, int zones) {
  // No zone read means no pace to divide by.
  if (zones_read <= 0 || zones <= zones_read) return 0;
  const double per_zone_ms = static_cast<double>(std::max<int64_t>(elapsed_ms, 0)) / zones_read;
  // 12 of 1,000 zones in 6,000 ms take 500 ms each, so the other 988 need 494,000 ms.
  return RoundHalfAway(per_zone_ms * (zones - zones_read));
}

}  // namespace graph
