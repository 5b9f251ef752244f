// A measured drive's line of JSON: read back with a JSON parser, field by
// field, and its figures against the log's row for the same record.
#include "export/results_json.h"
#include "host/version.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "measure/reported_figures.h"
#include "testlog/log_format.h"
#include "tests/support/results_schema.h"

namespace {

using nlohmann::json;

// A drive of three passes whose times carry more digits than any output
// shows, so that the rounding to the log's decimals shows.
measure::DriveResult KnownRecord() {
  measure::DriveResult result;
  result.drive.letter = 'D';
  result.drive.drive_number = 3;
  result.drive.passes = 3;
  result.drive.calibration_sector = 42;
  result.drive.comment = "(S) caf\x82 disk";   // 0x82 is e acute in the PC character set
  result.read_mode = settings::ReadMode::Sequential;
  result.cached = true;
  result.holes = true;
  result.path = "/images/d.img";
  result.model = "Disk Model 9";
  result.size_sectors = 40000;
  result.logical_sector_bytes = 512;
  result.started = {2026, 12, 21, 1, 4, 5, 6, 78};
  result.started_utc_offset_minutes = 90;
  for (int spb = 1; spb <= measure::MaxSec; ++spb) {
    const auto i = static_cast<size_t>(spb - 1);
    double sum_ms = 0;
    for (int pass = 1; pass <= 3; ++pass) {
      const double pass_ms = 0.6 + 0.0123456789 * spb + 0.000000333 * pass * spb;
      result.pass_times_ms[i].push_back(pass_ms);
      sum_ms += pass_ms;
    }
    result.curve.time_ms[i] = sum_ms / 3;
  }
  result.total_time_ms = 6543.2109876543;
  result.averages = {1234.56789, 1111.11149, 987.65459};
  result.total_bytes = 3ull * 4161536;
  result.completed = true;
  return result;
}

TEST(ResultsJson, OneLineThatEndsInALineEnd) {
  const std::string line = exporter::ResultsJsonLine(KnownRecord());
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1);
  EXPECT_EQ(line.find('\r'), std::string::npos);
}

TEST(ResultsJson, EveryFieldOfTheRecord) {
  const json object = json::parse(exporter::ResultsJsonLine(KnownRecord()));
  EXPECT_EQ(object["format_version"], 4);
  EXPECT_EQ(object["kind"], "drive");
  EXPECT_EQ(object["ratebox_version"], std::string(host::VersionLine())) << "as --version says";
  EXPECT_EQ(object["drive"], "D");
  EXPECT_EQ(object["path"], "/images/d.img");
  EXPECT_EQ(object["model"], "Disk Model 9");
  EXPECT_EQ(object["size_sectors"], 40000);
  EXPECT_EQ(object["logical_sector_bytes"], 512);
  EXPECT_EQ(object["cached"], true);
  EXPECT_EQ(object["holes"], true);
  EXPECT_EQ(object["mode"], "sequential");
  EXPECT_EQ(object["passes"], 3);
  EXPECT_EQ(object["statistic"], "mean");
  EXPECT_EQ(object["calibration_sector"], 42);
  EXPECT_EQ(object["started"], "2026-12-21T04:05:06+01:30");
  EXPECT_EQ(object["comment"], "(S) caf\u00e9 disk");
  EXPECT_EQ(object["averages"]["life_kb_s"], 1234.568);
  EXPECT_EQ(object["averages"]["area_kb_s"], 1111.111);
  EXPECT_EQ(object["averages"]["line_kb_s"], 987.655);
  EXPECT_EQ(object["total_bytes"], 12484608);
  EXPECT_EQ(object["total_ms"], 6543.210988);
  // The rate climbs to SPB 127: the smoothed top is SPB 126's rate (the
  // median of 125 to 127), and SPB 91 is the first at 90% of it.
  const measure::DriveResult record = KnownRecord();
  EXPECT_EQ(object["knee"]["spb"], 91);
  EXPECT_EQ(object["knee"]["top_kb_s"], measure::Reported(record.curve.Rate(126), measure::kReportedKbSDecimals));
}

TEST(ResultsJson, ACurveWithoutARateHasANullKnee) {
  measure::DriveResult record = KnownRecord();
  record.curve = {};
  EXPECT_TRUE(json::parse(exporter::ResultsJsonLine(record))["knee"].is_null());
}

TEST(ResultsJson, TheDocumentedFieldsInTheirOrderAndNoOthers) {
  const nlohmann::ordered_json object = nlohmann::ordered_json::parse(exporter::ResultsJsonLine(KnownRecord()));
  std::vector<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  const std::vector<std::string> documented = {
      "format_version", "kind", "ratebox_version", "drive", "path", "model", "size_sectors", "logical_sector_bytes",
      "cached", "holes", "device", "host", "mode", "passes", "statistic", "order", "calibration_sector", "started", "comment",
      "averages", "knee", "total_bytes",
      "total_ms", "steady", "unsteady_blocks", "precision", "blocks"};
  EXPECT_EQ(keys, documented);
}

TEST(ResultsJson, BlocksHoldTheLogRowsFiguresAndEveryPass) {
  const measure::DriveResult record = KnownRecord();
  const json object = json::parse(exporter::ResultsJsonLine(record));
  const json& blocks = object["blocks"];
  ASSERT_EQ(blocks.size(), size_t(measure::MaxSec));
  for (int spb = 1; spb <= measure::MaxSec; ++spb) {
    SCOPED_TRACE(spb);
    const auto i = static_cast<size_t>(spb - 1);
    const json& block = blocks[i];
    EXPECT_EQ(block["spb"], spb);
    // The row as the log writes it, read back: the same numbers.
    const testlog::TableRow row =
        testlog::ReadTableRow(testlog::TableRowText(record.drive.drive_number, spb, record.curve.time_ms[i]));
    EXPECT_EQ(block["ms"].get<double>(), row.time_ms);
    EXPECT_EQ(block["kb_s"].get<double>(), row.rate_kb_s);
    EXPECT_EQ(block["pass_ms"].get<std::vector<double>>(), record.pass_times_ms[i]);
    EXPECT_EQ(block["passes"], record.pass_times_ms[i].size());
    // A record made without its ns gives its ms in ns.
    ASSERT_EQ(block["pass_ns"].size(), record.pass_times_ms[i].size());
    for (size_t pass = 0; pass < record.pass_times_ms[i].size(); ++pass)
      EXPECT_EQ(block["pass_ns"][pass], std::llround(record.pass_times_ms[i][pass] * 1e6));
  }
  EXPECT_TRUE(object["precision"].is_null());
  measure::DriveResult with_ns = record;
  for (auto& ns : with_ns.pass_times_ns) ns = {612345, 612346, 612347};
  EXPECT_EQ(json::parse(exporter::ResultsJsonLine(with_ns))["blocks"][126]["pass_ns"], json({612345, 612346, 612347}));
}

// The interval of each block size's median, named so whatever the
// statistic, and whether the passes agree: null under 6 passes.
TEST(ResultsJson, TheMediansIntervalsAndWhetherThePassesAgree) {
  measure::DriveResult record = KnownRecord();
  json object = json::parse(exporter::ResultsJsonLine(record));
  EXPECT_TRUE(object["steady"].is_null());
  EXPECT_EQ(object["unsteady_blocks"], json::array());
  for (const json& block : object["blocks"]) EXPECT_TRUE(block["median_ci_ms"].is_null());

  // 9 passes: the 2nd and the 8th; 4 and 16 around 10 at SPB 2, 5 and 80.
  for (auto& passes : record.pass_times_ms) passes = {10, 8, 9, 10, 10, 10, 11, 12, 10};
  for (const size_t i : {1u, 4u, 79u}) record.pass_times_ms[i] = {1, 16, 10, 10, 4, 10, 10, 30, 10};
  record.drive.passes = 9;
  object = json::parse(exporter::ResultsJsonLine(record));
  EXPECT_EQ(object["steady"], false);
  EXPECT_EQ(object["unsteady_blocks"], json({2, 5, 80}));
  EXPECT_EQ(object["blocks"][0]["median_ci_ms"], json({9.0, 11.0}));
  EXPECT_EQ(object["blocks"][1]["median_ci_ms"], json({4.0, 16.0}));
  EXPECT_EQ(testsupport::ResultsSchemaProblems(exporter::ResultsJsonLine(record)), "");

  record.pass_times_ms[79] = {10, 8, 9, 10, 10, 10, 11, 12, 10};
  record.statistic = settings::PassStatistic::Median;
  object = json::parse(exporter::ResultsJsonLine(record));
  EXPECT_EQ(object["steady"], true);
  EXPECT_EQ(object["unsteady_blocks"], json({2, 5}));
}

TEST(ResultsJson, ARepeatTestOfADeviceWithAPlainComment) {
  measure::DriveResult record = KnownRecord();
  record.read_mode = settings::ReadMode::Repeat;
  record.cached = false;
  record.holes = false;
  record.logical_sector_bytes = 4096;
  record.path = "/dev/sdb\xff";   // not UTF-8: shown as U+FFFD, not refused
  record.drive.comment = "(R) \"quoted\"\\";
  record.model.clear();   // an image's
  const json object = json::parse(exporter::ResultsJsonLine(record));
  EXPECT_EQ(object["model"], "");
  EXPECT_EQ(object["mode"], "repeat");
  EXPECT_EQ(object["cached"], false);
  EXPECT_EQ(object["holes"], false);
  EXPECT_EQ(object["logical_sector_bytes"], 4096);
  EXPECT_EQ(object["path"], "/dev/sdb\uFFFD");
  EXPECT_EQ(object["comment"], "(R) \"quoted\"\\");
}

// Every kind of record this file makes validates against the published
// schema, and lines the schema must refuse are refused.
TEST(ResultsJson, LinesValidateAgainstTheSchema) {
  measure::DriveResult repeat = KnownRecord();
  repeat.read_mode = settings::ReadMode::Repeat;
  repeat.statistic = settings::PassStatistic::Median;
  repeat.order = measure::PassOrder::Sweep;
  repeat.model.clear();
  repeat.path = "/dev/sdb\xff";
  EXPECT_EQ(testsupport::ResultsSchemaProblems(exporter::ResultsJsonLine(KnownRecord()) +
                                               exporter::ResultsJsonLine(repeat)),
            "");
  json object = json::parse(exporter::ResultsJsonLine(KnownRecord()));
  const struct {
    const char* field;
    json value;
  } refused[] = {
      {"format_version", 1},        {"format_version", "3"}, {"drive", "CD"},        {"mode", "random"},
      {"model", nullptr},           {"passes", 0},           {"started", "yesterday"}, {"ratebox_version", "2.0"},
      {"order", "random"},          {"unknown_field", true}, {"kind", "disk"},
  };
  // One line each, read by one run of the validator, which names the line
  // of every problem it finds.
  std::string bad_lines;
  for (const auto& c : refused) {
    json bad = object;
    bad[c.field] = c.value;
    bad_lines += bad.dump() + "\n";
  }
  json short_blocks = object;
  short_blocks["blocks"].erase(short_blocks["blocks"].begin());
  bad_lines += short_blocks.dump() + "\n";
  const std::string problems = "\n" + testsupport::ResultsSchemaProblems(bad_lines);
  for (size_t n = 1; n <= std::size(refused); ++n) {
    const auto& c = refused[n - 1];
    EXPECT_NE(problems.find("\nline " + std::to_string(n) + ": "), std::string::npos)
        << c.field << " = " << c.value.dump() << problems;
  }
  EXPECT_NE(problems.find("\nline " + std::to_string(std::size(refused) + 1) + ": "), std::string::npos)
      << "126 blocks" << problems;
}

// The published schema is itself a sound schema of its draft, which every
// check of lines above and in the end-to-end tests relies on; a planted
// unsound one is named for what is wrong with it.
TEST(ResultsJson, TheSchemaIsASoundSchemaOfItsDraft) {
  EXPECT_EQ(testsupport::SchemaProblems(testsupport::PublishedResultsSchema()), "");
  const std::string planted = ::testing::TempDir() + "planted-schema.json";
  std::ofstream(planted) << R"({"type": "objekt", "properties": {"kind": {"minLength": -1}}})";
  const std::string problems = testsupport::SchemaProblems(planted);
  EXPECT_NE(problems.find("type: "), std::string::npos) << problems;
  EXPECT_NE(problems.find("properties/kind/minLength: "), std::string::npos) << problems;
  std::remove(planted.c_str());
}

TEST(ResultsJson, TheStatisticAndTheOrderAreNamedAsTheRunMadeThem) {
  measure::DriveResult record = KnownRecord();
  EXPECT_EQ(json::parse(exporter::ResultsJsonLine(record))["statistic"], "mean");
  EXPECT_EQ(json::parse(exporter::ResultsJsonLine(record))["order"], "block");
  record.statistic = settings::PassStatistic::Median;
  record.order = measure::PassOrder::Sweep;
  EXPECT_EQ(json::parse(exporter::ResultsJsonLine(record))["statistic"], "median");
  EXPECT_EQ(json::parse(exporter::ResultsJsonLine(record))["order"], "sweep");
}

TEST(ResultsJson, StartTimesWithTheirOffsets) {
  struct Case {
    host::clock::DateTime local;
    int offset_minutes;
    const char* text;
  };
  const Case cases[] = {
      {{2026, 12, 21, 1, 4, 5, 6, 0}, 0, "2026-12-21T04:05:06+00:00"},
      {{1993, 2, 3, 3, 9, 5, 3, 0}, 60, "1993-02-03T09:05:03+01:00"},
      {{2024, 7, 1, 1, 23, 59, 59, 99}, -270, "2024-07-01T23:59:59-04:30"},
      {{2000, 1, 1, 6, 0, 0, 0, 0}, 345, "2000-01-01T00:00:00+05:45"},
  };
  for (const Case& c : cases) EXPECT_EQ(exporter::IsoDateTimeText(c.local, c.offset_minutes), c.text);
}

}  // namespace
