// A map's results line (checked against the published schema by an
// independent validator) and its summary line.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "export/map_json.h"
#include "export/map_summary.h"
#include "tests/support/results_schema.h"

namespace {

measure::MapResult ThreeZones() {
  measure::MapResult result;
  result.plan.letter = 'D';
  result.plan.path = "/dev/sdx";
  result.plan.size_bytes = 3000;
  result.plan.kind = measure::MapKind::Full;
  result.plan.block_bytes = 1024;
  result.plan.zones = 3;
  result.zones = {{{0, 999}, 300.5}, {{1000, 1999}, 100}, {{2000, 2999}, 200.25}};
  result.slow_regions = {{1000, 1999}};
  result.unreadable_sectors = {2, 3};
  result.complete = true;
  result.started = {.year = 2026, .month = 12, .day = 21, .hour = 4, .minute = 5, .second = 6};
  return result;
}

TEST(MapLines, TheResultsLineHoldsTheZonesRegionsAndSectorsAndMeetsTheSchema) {
  const std::string line = exporter::MapJsonLine(ThreeZones());
  EXPECT_EQ(testsupport::ResultsSchemaProblems(line), "");
  const nlohmann::json parsed = nlohmann::json::parse(line);
  EXPECT_EQ(parsed["kind"], "map");
  EXPECT_EQ(parsed["format_version"], 4);
  EXPECT_EQ(parsed["map"], "full");
  // Byte ranges include their last byte, so this zone of 1000 bytes ends at 2999 and not at 3000.
  EXPECT_EQ(parsed["zones"][2], (nlohmann::json{{"first_byte", 2000}, {"last_byte", 2999}, {"kb_s", 200.25}}));
  EXPECT_EQ(parsed["slow_regions"], nlohmann::json::parse(R"([{"first_byte":1000,"last_byte":1999}])"));
  EXPECT_EQ(parsed["unreadable_sectors"], nlohmann::json::parse("[2,3]"));
  EXPECT_EQ(parsed["complete"], true);
  EXPECT_EQ(parsed["why_incomplete"], "");

  // A map stopped after one of its three planned zones, with an empty region list, still has to
  // meet the schema.
  measure::MapResult stopped = ThreeZones();
  stopped.zones.resize(1);
  stopped.slow_regions.clear();
  stopped.complete = false;
  stopped.why_incomplete = "stopped by Esc";
  EXPECT_EQ(testsupport::ResultsSchemaProblems(exporter::MapJsonLine(stopped)), "");
}

TEST(MapLines, TheSummaryLineGivesTheRatesTheRegionsTheSectorsAndTheMarks) {
  // The slow region 1000 to 1999 counts both ends, which gives 1000 bytes.
  EXPECT_EQ(exporter::MapSummaryLine(ThreeZones(), false),
            "D: map full 3 zones lowest 100.000 median 200.250 highest 300.500 KB/s slow 1 region 1000 bytes "
            "unreadable 2 sectors\n");
  measure::MapResult marked = ThreeZones();
  marked.cached = true;
  marked.plan.logical_sector_bytes = 4096;
  marked.complete = false;
  marked.why_incomplete = "more than 1000 unreadable sectors";
  // The marks follow in a fixed order, before the line end, and the last one appears when the
  // second argument is true.
  EXPECT_EQ(exporter::MapSummaryLine(marked, true),
            "D: map full 3 zones lowest 100.000 median 200.250 highest 300.500 KB/s slow 1 region 1000 bytes "
            "unreadable 2 sectors [cached] [4096-byte sectors] [incomplete: more than 1000 unreadable sectors] "
            "(not logged: maps are not test records)\n");
}

}  // namespace
