#pragma once
// The map of one whole drive: its zones from byte 0 to its own last byte,
// each sampled by 4 reads of the map block at evenly spaced places or read
// whole, one read at a time; a read that fails is read again in halves down
// to single logical sectors, so that the sectors that cannot be read are
// found exactly; the slow regions are the zones far below the drive's own
// trend. Draws nothing: it tells its MapEvents.
#include <cstdint>
#include <string>
#include <vector>

#include "host/disk.h"
#include "measure/map_events.h"
#include "measure/map_result.h"
#include "measure/measure_context.h"

namespace measure {

constexpr uint32_t kDefaultMapBlockBytes = 1u << 20;
constexpr uint64_t kLeastDefaultZoneBytes = 1u << 20;
constexpr int kMostDefaultZones = 1000;
constexpr int kSampleReadsPerZone = 4;
// A drive that fails more than this ends its map with what was found.
constexpr size_t kMostUnreadableSectors = 1000;   // 512-byte sectors
constexpr double kLongestFailingReadMs = 30000;
// A zone is slow below this share of the drive's trend there.
constexpr double kSlowShareOfTrend = 0.5;

// What the person asked for: the kind, the zones (0: the default) and the
// map block in bytes (0: the default).
struct MapChoices {
  MapKind kind = MapKind::Sample;
  int zones = 0;
  uint32_t block_bytes = 0;
};

// Zones of at least 1 MiB, at most 1,000 of them, at least one.
int DefaultZones(uint64_t size_bytes);
// The map block rounded to a whole number of the drive's logical sectors
// (at least one).
uint32_t MapBlockBytes(uint32_t asked_bytes, uint32_t logical_sector_bytes);
// The plan of a map of the drive behind entry.
MapPlan PlanMap(const host::disk::DriveEntry& entry, const MapChoices& choices);
// Zone index of the plan's: zones split the drive evenly, on logical
// sector bounds, the last ending at the drive's last byte.
ByteRange ZoneBytes(const MapPlan& plan, int index);

// The drive's trend at each zone: the running median over 9 zones, taken
// over zones spread across the map (every stride-th zone, the stride
// making the 9 span some 45% of it), so that a slow region of up to a
// fifth of the drive stays below the trend it sits in, while the drive's
// own gradual fall moves the trend with it.
std::vector<double> MapTrend(const std::vector<MapZone>& zones);
// Whether each zone is below half of its trend; with judged given (one
// entry a zone), a zone it marks false is never slow.
std::vector<bool> SlowZones(const std::vector<MapZone>& zones, const std::vector<bool>& judged = {});
// Neighbouring slow zones, as one region each.
std::vector<ByteRange> SlowRegions(const std::vector<MapZone>& zones, const std::vector<bool>& judged = {});

// Maps the drive: reads through its own read of the drive, times each read
// on the context's clock, looks for Esc between reads (a map stopped so
// keeps what it read, incomplete). Each zone found slow is read once more
// and keeps the better of its two rates (told again when it changed), so
// that a zone the machine's other work held up once is not called slow. The result holds the plan, the zones
// read, the slow regions and the unreadable sectors.
MapResult MapDrive(const MapPlan& plan, host::disk::Drive& drive, MeasureContext& context, MapEvents& events,
                   const host::clock::DateTime& begun);

// Why a map ended early, as the summary and the results line say it.
constexpr char kMapStoppedByEsc[] = "stopped by Esc";
std::string TooManyUnreadable();
std::string FailingReadTooLong();

}  // namespace measure
