/*
 * Condenses a drive map into one line of text, built from left to right: drive and kind, zone
 * rates, slow and unreadable totals, then the marks that apply. The rates are gathered from the
 * zones first, since the lowest, median and highest need them all. An interrupted map still gets
 * its line, from whatever zones it has.
 */
#include "export/map_summary.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "measure/rate_statistics.h"
#include "measure/reported_figures.h"

namespace exporter {

namespace {
std::string Rate(double kb_s) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", measure::kReportedKbSDecimals, kb_s);
  return text;
}
}  // namespace

std::string MapSummaryLine(const measure::MapResult& result, bool log_asked) {
  const measure::MapPlan& plan = result.plan;
  std::vector<double> rates;
  for (const measure::MapZone& zone : result.zones) rates.push_back(zone.kb_s);
  uint64_t slow_bytes = 0;
  // Both ends belong to the region, hence the 1: bytes 0 to 511 make 512.
  for (const measure::ByteRange& region : result.slow_regions) slow_bytes += region.last_byte - region.first_byte + 1;
  std::string line = std::string(1, plan.letter) + ": map " + (plan.kind == measure::MapKind::Full ? "full" : "sample") +
                     " " + std::to_string(result.zones.size()) + " zones";
  // Without zones there is no lowest or highest to dereference, so the rates are left out.
  if (!rates.empty()) {
    const auto [lowest, highest] = std::minmax_element(rates.begin(), rates.end());
    line += " lowest " + Rate(*lowest) + " median " + Rate(measure::MedianMs(rates)) + " highest " + Rate(*highest) +
            " KB/s";
  }
  const size_t regions = result.slow_regions.size();
  line += " slow " + std::to_string(regions) + (regions == 1 ? " region " : " regions ") + std::to_string(slow_bytes) +
          " bytes unreadable " + std::to_string(result.unreadable_sectors.size()) + " sectors";
  if (result.cached) line += " [cached]";
  if (result.holes) line += " [holes]";
  if (plan.logical_sector_bytes > 512) line += " [" + std::to_string(plan.logical_sector_bytes) + "-byte sectors]";
  // An incomplete map that carries no reason still gets a general one, so the mark is never blank.
  if (!result.complete) line += " [incomplete: " + (result.why_incomplete.empty() ? std::string("not every zone read") : result.why_incomplete) + "]";
  if (log_asked) line += " (not logged: maps are not test records)";
  return line + "\n";
}

}  // namespace exporter
