#pragma once
// What a map of one whole drive gives: the rate of each zone from byte 0
// to the drive's own end, the slow regions among them and the sectors that
// could not be read. A map is not a test record: the log never holds it.
#include <cstdint>
#include <string>
#include <vector>

#include "host/clock.h"

namespace measure {

enum class MapKind { Sample, Full };   // 4 reads a zone, or the zone read whole

// A stretch of the drive by its first and last byte (both inside it).
struct ByteRange {
  uint64_t first_byte = 0;
  uint64_t last_byte = 0;
};

struct MapZone {
  ByteRange bytes{};
  double kb_s = 0;   // the bytes the zone's timed reads gave over their time
};

// The drive and the choices a map is made with, as it begins.
struct MapPlan {
  char letter = 'C';
  std::string path;
  std::string model;
  uint64_t size_bytes = 0;              // the device's or file's own size
  uint32_t logical_sector_bytes = 512;
  MapKind kind = MapKind::Sample;
  uint32_t block_bytes = 1 << 20;       // every read of the map, a whole number of sectors
  int zones = 0;
};

struct MapResult {
  MapPlan plan{};
  std::vector<MapZone> zones;                 // in order, as far as they were read
  std::vector<ByteRange> slow_regions;        // neighbouring slow zones as one
  std::vector<uint64_t> unreadable_sectors;   // 512-byte sector numbers, rising
  bool complete = false;                      // every zone read
  std::string why_incomplete;                 // "" when complete: stopped by Esc, too many failures, ...
  bool cached = false;                        // the marks, as on the curve
  bool holes = false;
  host::clock::DateTime started{};
  int started_utc_offset_minutes = 0;
};

}  // namespace measure
