#pragma once
// What an open map keeps between the events that draw it: each drive's
// plan, the zones read so far, the sectors found unreadable and, once its
// map is done, what it found; the axis and the date line. Enough to draw
// the whole screen again on a raised axis, or with the legend moved.
#include <string>
#include <vector>

#include "graph/graph_frame.h"
#include "graph/rate_axis.h"
#include "measure/map_result.h"

namespace graph {

struct MappedDrive {
  measure::MapPlan plan{};
  int colour = 0;
  std::vector<measure::MapZone> zones;         // in the order read
  std::vector<measure::ByteRange> unreadable;  // the bytes of each run of unreadable sectors
  bool done = false;
  measure::MapResult ended{};                  // once done: what it found (its zones are the ones above)
};

struct MapGraphState {
  ScreenExtent extent{};
  std::string test_date_text;
  std::string test_time_text;
  RateAxis axis{};
  std::vector<MappedDrive> drives;
  bool legend_at_top = false;   // the rows from the plot area's top down
};

}  // namespace graph
