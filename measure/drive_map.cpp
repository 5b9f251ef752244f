#include "measure/drive_map.h"

#include <algorithm>
#include <vector>

#include "host/map_reader.h"
#include "measure/running_median.h"

namespace measure {

namespace {

// The trend's 9 zones span about 9 / 20 of the map.
constexpr int kTrendStrideDivisor = 20;

uint64_t RoundDown(uint64_t value, uint64_t unit) { return value / unit * unit; }

struct SpanRead {
  uint64_t first_byte = 0;
  uint64_t bytes = 0;
};

// The reads of one zone: sampled, 4 blocks at evenly spaced places (the
// first at the zone's start, the last ending at its end); read whole, its
// blocks one after another. A zone of no more than 4 blocks is read whole.
std::vector<SpanRead> ZoneReads(const MapPlan& plan, const ByteRange& zone) {
  const uint64_t zone_bytes = zone.last_byte - zone.first_byte + 1;
  const uint64_t block = plan.block_bytes;
  std::vector<SpanRead> reads;
  if (plan.kind == MapKind::Sample && zone_bytes > block * kSampleReadsPerZone) {
    const uint64_t room = zone_bytes - block;
    for (int k = 0; k < kSampleReadsPerZone; ++k) {
      const uint64_t at = RoundDown(room * static_cast<uint64_t>(k) / (kSampleReadsPerZone - 1),
                                    plan.logical_sector_bytes);
      reads.push_back({zone.first_byte + at, block});
    }
    return reads;
  }
  for (uint64_t at = zone.first_byte; at <= zone.last_byte; at += block)
    reads.push_back({at, std::min(block, zone.last_byte - at + 1)});
  return reads;
}

// One map under way: its reads, what they found, and why it stopped.
class Mapping {
 public:
  Mapping(const MapPlan& plan, host::disk::MapReader& reader, MeasureContext& context, MapEvents& events,
          MapResult& result)
      : plan_(plan), reader_(reader), context_(context), events_(events), result_(result) {}

  // Reads zone index; false when the map stops: before the zone is whole
  // (it is not kept), or after it.
  bool ReadZone(int index) {
    const ByteRange bytes = ZoneBytes(plan_, index);
    const std::vector<SpanRead> reads = ZoneReads(plan_, bytes);
    const size_t unreadable_before = result_.unreadable_sectors.size();
    uint64_t good_bytes = 0;
    double good_ms = 0;
    for (size_t k = 0; k < reads.size(); ++k) {
      double ms = 0;
      if (TimedRead(reads[k], ms)) {
        good_bytes += reads[k].bytes;
        good_ms += ms;
      } else if (!TooLong(ms)) {
        FindUnreadable(reads[k], good_bytes, good_ms);
      }
      if (!result_.why_incomplete.empty()) return false;
      if (k + 1 < reads.size() && EscAsked()) return false;
    }
    MapZone zone{bytes, good_ms > 0 ? static_cast<double>(good_bytes) / good_ms : 0.0};
    result_.zones.push_back(zone);
    judged_.push_back(result_.unreadable_sectors.size() == unreadable_before);
    events_.ZoneRead(index, zone);
    return !EscAsked();
  }

 // A zone found slow is read once more, and keeps the better of its two
  // rates: a real slow region is slow again, while a zone that another
  // program's work on the machine held up once is not. A zone whose reads
  // fail keeps its first rate. False when Esc stopped it.
  bool ReadSlowZoneAgain(int index) {
    MapZone& zone = result_.zones[static_cast<size_t>(index)];
    uint64_t bytes = 0;
    double total_ms = 0;
    for (const SpanRead& read : ZoneReads(plan_, zone.bytes)) {
      double ms = 0;
      if (!TimedRead(read, ms)) return !EscAsked();
      bytes += read.bytes;
      total_ms += ms;
    }
    const double again = total_ms > 0 ? static_cast<double>(bytes) / total_ms : 0.0;
    if (again > zone.kb_s) {
      zone.kb_s = again;
      events_.ZoneRead(index, zone);
    }
    return !EscAsked();
  }

  // Zones with unreadable sectors are not judged slow: their rate is made
  // of the small reads that found those sectors, and the sectors are
  // listed themselves.
  const std::vector<bool>& Judged() const { return judged_; }

 private:
  bool TimedRead(const SpanRead& read, double& ms) {
    const uint32_t start = context_.ReadTimer();
    const uint16_t code = reader_.Read(read.first_byte, static_cast<size_t>(read.bytes));
    const uint32_t stop = context_.ReadTimer();
    ms = context_.ElapsedMs(start, stop);
    return code == 0;
  }

  // A failing read that takes this long ends the map: the drive may be
  // dying, and every read more wears it.
  bool TooLong(double ms) {
    if (ms <= kLongestFailingReadMs) return false;
    result_.why_incomplete = FailingReadTooLong();
    return true;
  }

  bool EscAsked() {
    if (!context_.stop.EscPressed()) return false;
    result_.why_incomplete = kMapStoppedByEsc;
    return true;
  }

  // The read of span failed once: its halves are read, and the halves of
  // those that fail, down to single logical sectors, each of which is read
  // a second time before it is called unreadable. What the good reads
  // gave counts to the zone's rate.
  void FindUnreadable(const SpanRead& span, uint64_t& good_bytes, double& good_ms) {
    const uint64_t sector = plan_.logical_sector_bytes;
    if (span.bytes <= sector) {
      double ms = 0;
      if (TimedRead(span, ms)) {
        good_bytes += span.bytes;
        good_ms += ms;
      } else if (!TooLong(ms)) {
        Unreadable(span);
      }
      return;
    }
    const uint64_t half = std::max(sector, RoundDown(span.bytes / 2, sector));
    for (const SpanRead part : {SpanRead{span.first_byte, half}, SpanRead{span.first_byte + half, span.bytes - half}}) {
      double ms = 0;
      if (TimedRead(part, ms)) {
        good_bytes += part.bytes;
        good_ms += ms;
      } else if (!TooLong(ms)) {
        FindUnreadable(part, good_bytes, good_ms);
      }
      if (!result_.why_incomplete.empty()) return;
    }
  }

  // Every 512-byte sector of an unreadable logical sector is listed.
  void Unreadable(const SpanRead& span) {
    const uint64_t first = span.first_byte / host::disk::kSectorBytes;
    const uint64_t last = (span.first_byte + span.bytes - 1) / host::disk::kSectorBytes;
    for (uint64_t s = first; s <= last; ++s) result_.unreadable_sectors.push_back(s);
    events_.SectorsUnreadable(first, last - first + 1);
    if (result_.unreadable_sectors.size() > kMostUnreadableSectors) result_.why_incomplete = TooManyUnreadable();
  }

  std::vector<bool> judged_;
  const MapPlan& plan_;
  host::disk::MapReader& reader_;
  MeasureContext& context_;
  MapEvents& events_;
  MapResult& result_;
};

}  // namespace

int DefaultZones(uint64_t size_bytes) {
  const uint64_t zones = size_bytes / kLeastDefaultZoneBytes;
  return static_cast<int>(std::clamp<uint64_t>(zones, 1, kMostDefaultZones));
}

uint32_t MapBlockBytes(uint32_t asked_bytes, uint32_t logical_sector_bytes) {
  const uint32_t sector = std::max<uint32_t>(logical_sector_bytes, 1);
  const uint32_t asked = asked_bytes == 0 ? kDefaultMapBlockBytes : asked_bytes;
  return std::max(sector, (asked + sector / 2) / sector * sector);
}

MapPlan PlanMap(const host::disk::DriveEntry& entry, const MapChoices& choices) {
  MapPlan plan;
  plan.letter = entry.letter;
  plan.path = entry.path;
  plan.model = entry.model;
  plan.kind = choices.kind;
  if (!entry.drive) return plan;
  plan.size_bytes = entry.drive->SizeBytes();
  plan.logical_sector_bytes = std::max<uint32_t>(entry.drive->LogicalSectorBytes(), host::disk::kSectorBytes);
  plan.block_bytes = MapBlockBytes(choices.block_bytes, plan.logical_sector_bytes);
  const uint64_t sectors = (plan.size_bytes + plan.logical_sector_bytes - 1) / plan.logical_sector_bytes;
  const uint64_t zones = choices.zones > 0 ? static_cast<uint64_t>(choices.zones) : DefaultZones(plan.size_bytes);
  plan.zones = static_cast<int>(std::min(zones, sectors));
  return plan;
}

ByteRange ZoneBytes(const MapPlan& plan, int index) {
  const uint64_t sector = plan.logical_sector_bytes;
  const auto sectors = static_cast<unsigned __int128>((plan.size_bytes + sector - 1) / sector);
  const auto zones = static_cast<unsigned __int128>(std::max(plan.zones, 1));
  const auto first = static_cast<uint64_t>(sectors * static_cast<unsigned>(index) / zones);
  const auto next = static_cast<uint64_t>(sectors * static_cast<unsigned>(index + 1) / zones);
  const uint64_t last_byte = index + 1 >= plan.zones ? plan.size_bytes - 1 : next * sector - 1;
  return {first * sector, last_byte};
}

std::vector<double> MapTrend(const std::vector<MapZone>& zones) {
  const size_t count = zones.size();
  const size_t stride = std::max<size_t>(1, count / kTrendStrideDivisor);
  std::vector<double> trend(count);
  for (size_t offset = 0; offset < stride; ++offset) {
    std::vector<double> every;
    for (size_t i = offset; i < count; i += stride) every.push_back(zones[i].kb_s);
    const std::vector<double> smoothed = RunningMedian(every, kMapSmootherWidth);
    for (size_t j = 0; j < smoothed.size(); ++j) trend[offset + j * stride] = smoothed[j];
  }
  return trend;
}

std::vector<bool> SlowZones(const std::vector<MapZone>& zones, const std::vector<bool>& judged) {
  const std::vector<double> trend = MapTrend(zones);
  std::vector<bool> slow(zones.size());
  for (size_t i = 0; i < zones.size(); ++i)
    slow[i] = (judged.size() != zones.size() || judged[i]) && zones[i].kb_s < kSlowShareOfTrend * trend[i];
  return slow;
}

std::vector<ByteRange> SlowRegions(const std::vector<MapZone>& zones, const std::vector<bool>& judged) {
  const std::vector<bool> slow_zones = SlowZones(zones, judged);
  std::vector<ByteRange> regions;
  bool in_region = false;
  for (size_t i = 0; i < zones.size(); ++i) {
    const bool slow = slow_zones[i];
    if (slow && in_region) regions.back().last_byte = zones[i].bytes.last_byte;
    else if (slow) regions.push_back(zones[i].bytes);
    in_region = slow;
  }
  return regions;
}

MapResult MapDrive(const MapPlan& plan, host::disk::Drive& drive, MeasureContext& context, MapEvents& events,
                   const host::clock::DateTime& begun) {
  MapResult result;
  result.plan = plan;
  result.started = begun;
  result.cached = drive.Cached();
  result.holes = drive.Holes(0, drive.SizeSectors());
  if (!events.MapBegun(plan, begun)) {
    result.why_incomplete = "the map could not be shown";
    return result;
  }
  host::disk::MapReader reader(drive, plan.block_bytes);
  std::vector<bool> judged;
  if (!reader.Ready()) {
    result.why_incomplete = "no memory for the map's reads";
  } else {
    Mapping mapping(plan, reader, context, events, result);
    for (int i = 0; i < plan.zones && mapping.ReadZone(i); ++i) {
    }
    judged = mapping.Judged();
    const std::vector<bool> slow = SlowZones(result.zones, judged);
    for (size_t i = 0; i < slow.size() && result.why_incomplete.empty(); ++i)
      if (slow[i] && !mapping.ReadSlowZoneAgain(static_cast<int>(i))) break;
  }
  result.complete = result.why_incomplete.empty() && static_cast<int>(result.zones.size()) == plan.zones;
  result.slow_regions = SlowRegions(result.zones, judged);
  events.MapDone(result);
  return result;
}

std::string TooManyUnreadable() {
  return "more than " + std::to_string(kMostUnreadableSectors) + " unreadable sectors";
}
std::string FailingReadTooLong() {
  return "a failing read took more than " + std::to_string(static_cast<int>(kLongestFailingReadMs / 1000)) + " s";
}

}  // namespace measure
