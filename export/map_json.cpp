/*
 * Turns a finished or interrupted drive map into one JSON object on a single line. MapJsonLine
 * takes the drive's details from the plan and the outcome from the result, while Range gives zones
 * and slow regions the same pair of byte fields. Nothing is kept between calls, and the fields
 * come out in the order they are inserted, so moving one changes the line.
 */
#include "export/map_json.h"

#include <nlohmann/json.hpp>

#include "export/results_json.h"
#include "host/version.h"
#include "measure/reported_figures.h"

namespace exporter {

namespace {

using Json = nlohmann::ordered_json;   // the fields in the documented order

Json Range(const measure::ByteRange& range) {
  return {{"first_byte", range.first_byte}, {"last_byte", range.last_byte}};
}

Json Zones(const measure::MapResult& result) {
  // Starting from an explicit array makes a map without zones give [] instead of null.
  Json zones = Json::array();
  for (const measure::MapZone& zone : result.zones) {
    // The range goes in first so that kb_s follows the two byte fields.
    Json entry = Range(zone.bytes);
    entry["kb_s"] = measure::Reported(zone.kb_s, measure::kReportedKbSDecimals);
    zones.push_back(entry);
  }
  return zones;
}

}  // namespace

std::string MapJsonLine(const measure::MapResult& result) {
  const measure::MapPlan& plan = result.plan;
  Json slow = Json::array();
  for (const measure::ByteRange& region : result.slow_regions) slow.push_back(Range(region));
  Json line = {
      {"format_version", kResultsFormatVersion},
      {"kind", kMapLineKind},
      {"ratebox_version", host::VersionLine()},
      {"drive", std::string(1, plan.letter)},
      {"path", plan.path},
      {"model", plan.model},
      {"size_bytes", plan.size_bytes},
      {"logical_sector_bytes", plan.logical_sector_bytes},
      {"cached", result.cached},
      {"holes", result.holes},
      {"map", plan.kind == measure::MapKind::Full ? "full" : "sample"},
      {"block_bytes", plan.block_bytes},
      {"zone_count", plan.zones},
      {"started", IsoDateTimeText(result.started, result.started_utc_offset_minutes)},
      {"complete", result.complete},
      {"why_incomplete", result.why_incomplete},
      {"zones", Zones(result)},
      {"slow_regions", slow},
      {"unreadable_sectors", result.unreadable_sectors},
  };
  // A path need not be UTF-8: what is not is shown as U+FFFD, never thrown.
  return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace exporter
