#pragma once
// Maps chosen by the tests, and the driver that tells a map's events as a
// map run does: begun, each zone, each run of unreadable sectors, done.
#include <cstdint>
#include <string>
#include <vector>

#include "host/clock.h"
#include "measure/map_events.h"
#include "measure/map_result.h"

namespace maptest {

// Friday 5 January 2024, 09:07:03.
inline const host::clock::DateTime kFriday{2024, 1, 5, 5, 9, 7, 3, 0};

// zones evenly over size_bytes, each at the rate rate_kb_s(zone index).
template <typename Rate>
measure::MapResult EvenMap(char letter, uint64_t size_bytes, int zones, Rate rate_kb_s) {
  measure::MapResult map;
  map.plan.letter = letter;
  map.plan.path = "/dev/loop7";
  map.plan.model = "Model Disk";
  map.plan.size_bytes = size_bytes;
  map.plan.kind = measure::MapKind::Full;
  map.plan.zones = zones;
  for (int i = 0; i < zones; ++i) {
    const uint64_t first = size_bytes * static_cast<uint64_t>(i) / static_cast<uint64_t>(zones);
    const uint64_t next = size_bytes * static_cast<uint64_t>(i + 1) / static_cast<uint64_t>(zones);
    map.zones.push_back({{first, next - 1}, rate_kb_s(i)});
  }
  map.complete = true;
  map.started = kFriday;
  return map;
}

// 100 zones of 1 MiB at 100,000 KB/s, zones 40 to 49 five times slower,
// sectors 150,000 to 150,002 unreadable.
inline measure::MapResult SlowRegionMap() {
  measure::MapResult map =
      EvenMap('C', 100ull << 20, 100, [](int i) { return i >= 40 && i < 50 ? 20000.0 : 100000.0; });
  map.slow_regions.push_back({map.zones[40].bytes.first_byte, map.zones[49].bytes.last_byte});
  map.unreadable_sectors = {150000, 150001, 150002};
  return map;
}

// The slow region map stopped after its first 30 zones, before its slow
// region and its unreadable sectors, for the reason why.
inline measure::MapResult StoppedMap(const std::string& why) {
  measure::MapResult map = SlowRegionMap();
  map.zones.resize(30);
  map.slow_regions.clear();
  map.unreadable_sectors.clear();
  map.complete = false;
  map.why_incomplete = why;
  return map;
}

// The events of the map, in the order a map run tells them; as far as
// zones_told zones when it is stopped early (-1: all).
inline bool Tell(measure::MapEvents& events, const measure::MapResult& map, int zones_told = -1) {
  if (!events.MapBegun(map.plan, map.started)) return false;
  const size_t told = zones_told < 0 ? map.zones.size() : static_cast<size_t>(zones_told);
  size_t next_sector = 0;
  for (size_t i = 0; i < told && i < map.zones.size(); ++i) {
    events.ZoneRead(static_cast<int>(i), map.zones[i]);
    // The unreadable sectors of the zone, told as the zone's reads find them.
    while (next_sector < map.unreadable_sectors.size() &&
           map.unreadable_sectors[next_sector] * 512 <= map.zones[i].bytes.last_byte) {
      size_t end = next_sector + 1;
      while (end < map.unreadable_sectors.size() &&
             map.unreadable_sectors[end] == map.unreadable_sectors[end - 1] + 1)
        ++end;
      events.SectorsUnreadable(map.unreadable_sectors[next_sector], end - next_sector);
      next_sector = end;
    }
  }
  events.MapDone(map);
  return true;
}

}  // namespace maptest
