/*
 * Words a map's result for its legend rows; the texts depend on that result alone, so a default
 * one still gives a line.
 */
#include "graph/map_legend_texts.h"

#include "console/text_utils.h"
#include "graph/legend_texts.h"
#include "graph/map_axis.h"
#include "settings/run_settings.h"

namespace graph {

namespace {

std::string Counted(size_t count, const char* one, const char* many) {
  return console::NumberText(static_cast<int64_t>(count)) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string MapLegendComment(const measure::MapResult& result) {
  const measure::MapPlan& plan = result.plan;
  std::string text = plan.kind == measure::MapKind::Full ? "full map" : "sampled map";
  // The reason counts only for an incomplete map, and an empty one leaves no dangling colon.
  if (!result.complete)
    text += result.why_incomplete.empty() ? ", incomplete" : ", incomplete: " + result.why_incomplete;
  const std::string& drive = plan.model.empty() ? plan.path : plan.model;
  if (!drive.empty()) text += ", " + drive;
  const std::string marks = LegendMarks(result.cached, result.holes, plan.logical_sector_bytes);
  // Only the text is cut, so the marks stay whole: 9 characters of marks leave it 41 of the 50.
  return settings::Cut(text, settings::kMaxComment - marks.size()) + marks;
}

std::string SlowRegionsText(const measure::MapResult& result) {
  if (result.slow_regions.empty()) return "slow: none";
  uint64_t bytes = 0;
  // Both ends are inclusive, hence the 1: bytes 0 to 511 make 512.
  for (const measure::ByteRange& region : result.slow_regions) bytes += region.last_byte - region.first_byte + 1;
  return "slow: " + Counted(result.slow_regions.size(), "region", "regions") + ", " + ByteCountText(bytes);
}

std::string UnreadableSectorsText(const measure::MapResult& result) {
  if (result.unreadable_sectors.empty()) return "unreadable: none";
  // Counts sectors, not runs: three neighbours are 3 sectors.
  return "unreadable: " + Counted(result.unreadable_sectors.size(), "sector", "sectors");
}

}  // namespace graph
