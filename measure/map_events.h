#pragma once
// What a map tells as it goes, in its own terms; the map's graph listens
// and chooses how each one looks, as the run's graph does for the curve.
#include <cstdint>

#include "host/clock.h"
#include "measure/map_result.h"

namespace measure {

class MapEvents {
 public:
  virtual ~MapEvents() = default;
  // The map of one drive begins at the moment begun; false when it cannot
  // be shown (it then reads nothing).
  virtual bool MapBegun(const MapPlan& plan, const host::clock::DateTime& begun) = 0;
  // Zone index (from 0) of plan.zones was read.
  virtual void ZoneRead(int index, const MapZone& zone) = 0;
  // count 512-byte sectors from first_sector could not be read.
  virtual void SectorsUnreadable(uint64_t first_sector, uint64_t count) = 0;
  // The map ended, whole or not: its slow regions found.
  virtual void MapDone(const MapResult& result) = 0;
};

}  // namespace measure
