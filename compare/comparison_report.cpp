/*
 * Renders a finished Comparison twice, as an aligned table and as one JSON line. Both walk
 * against_first and find each record through the index its verdict holds, so they must be given
 * the same records, in the same order, as CompareRecords was. The table also reads the first
 * record for its heading and so needs at least one. Knees are worked out here from the recorded
 * rates and have no part in the verdicts.
 */
#include "compare/comparison_report.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include <nlohmann/json.hpp>

#include "export/results_json.h"
#include "measure/curve_knee.h"
#include "host/version.h"

namespace compare {

namespace {

using Json = nlohmann::ordered_json;   // the fields in the documented order

// The format must hold exactly one conversion, for a double; a result longer than 63 characters is
// cut.
std::string Printed(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// A ratio as the change of rate it stands for: "+1.2%", "-4.8%".
std::string Change(double ratio) { return Printed("%+.1f%%", (ratio - 1) * 100); }

std::string BandName(const Band& band) { return std::to_string(band.first_spb) + "-" + std::to_string(band.last_spb); }

// A text already at the width or beyond comes back whole, so an overlong one pushes its line to
// the right and loses nothing.
std::string PadRight(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}
std::string PadLeft(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Interval(const BandRatio& ratio) {
  if (!ratio.has_interval) return "no interval: no pass times";
  return Change(ratio.low) + " to " + Change(ratio.high);
}

// Scales, rounds to a whole number and scales back: 1.23456789 at 6 decimals becomes 1234568 and
// then 1.234568, which keeps the JSON figures short.
double Rounded(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

std::optional<measure::CurveKnee> KneeOf(const ComparedRecord& record) {
  std::vector<double> rates;
  // The rates go in from block size 1 upwards, so entry i-1 belongs to block size i, as in the
  // record's blocks.
  for (int spb = 1; spb <= measure::MaxSec; ++spb) rates.push_back(record.Rate(spb));
  return measure::KneeOfRates(rates, uint32_t(record.logical_sector_bytes));
}

std::string KneeText(const ComparedRecord& record) {
  const std::optional<measure::CurveKnee> knee = KneeOf(record);
  if (!knee) return "no knee: no rate";
  return "SPB " + std::to_string(knee->spb) + " (top " + Printed("%.0f", knee->top_kb_s) + " KB/s)";
}

}  // namespace

std::string RecordMarks(const ComparedRecord& record) {
  // Each mark brings its own leading space, so the result can be appended directly to a name, and
  // an unmarked record adds nothing.
  std::string marks;
  if (record.cached) marks += " [cached]";
  if (record.holes) marks += " [holes]";
  return marks;
}

std::string ComparisonTable(const std::vector<ComparedRecord>& records, const Comparison& comparison) {
  std::string table = "Each record against " + records.front().source + " (" + LegendComment(records.front()) +
                      RecordMarks(records.front()) + "), tolerance " + Printed("%g", comparison.tolerance_percent) +
                      "%.\nThe change is of the band's rate: the bytes of one read of each of its block sizes\n"
                      "over the sum of their times.\n";
  // The width starts from the column's heading, so that sources shorter than "record" still line
  // up under it.
  size_t name_width = std::string("record").size();
  for (const ComparedRecord& record : records) name_width = std::max(name_width, record.source.size());
  table += "The knee, the smallest block size whose smoothed rate reaches 90% of its top:\n";
  for (const ComparedRecord& record : records) table += "  " + PadRight(record.source, name_width) + "  " + KneeText(record) + "\n";
  const size_t band_width = 8, change_width = 8, interval_width = 26;
  table += PadRight("record", name_width) + "  " + PadRight("SPB", band_width) + PadLeft("change", change_width) +
           "  " + PadRight("95% interval", interval_width) + "verdict\n";
  // These count bands, not records: two compared records give 8 bands in the overall line.
  int slower = 0, undecided = 0, bands = 0;
  for (const RecordVerdict& verdict : comparison.against_first) {
    // The index counts from the first record, so it is one more than the verdict's place in
    // against_first.
    const ComparedRecord& record = records[verdict.record];
    for (const BandRatio& ratio : verdict.bands) {
      table += PadRight(record.source, name_width) + "  " + PadRight(BandName(ratio.band), band_width) +
               PadLeft(Change(ratio.ratio), change_width) + "  " + PadRight(Interval(ratio), interval_width) +
               VerdictName(ratio.verdict) + "\n";
      ++bands;
      if (ratio.verdict == Verdict::Slower) ++slower;
      if (ratio.verdict == Verdict::Undecided) ++undecided;
    }
    // The marks of a compared record follow its bands on a line of their own; those of the first
    // record already stand in the heading.
    if (const std::string marks = RecordMarks(record); !marks.empty())
      table += PadRight("", name_width) + "  (" + LegendComment(record) + marks + ": the figures are not the drive's own)\n";
  }
  table += "overall: " + std::string(VerdictName(comparison.worst)) + " (" + std::to_string(slower) + " slower, " +
           std::to_string(undecided) + " undecided of " + std::to_string(bands) + " bands of " +
           std::to_string(comparison.against_first.size()) + (comparison.against_first.size() == 1 ? " record)" : " records)") +
           "\n";
  return table;
}

std::string ComparisonJsonLine(const std::vector<ComparedRecord>& records, const Comparison& comparison) {
  Json listed = Json::array();
  for (const ComparedRecord& record : records) {
    // The library makes an object of a braced list when every entry is a pair that starts with a
    // string. The knee is entered as null here to hold its place in the field order, and a record
    // without a knee keeps that null.
    listed.push_back({{"source", record.source},
                      {"host", record.host},
                      {"drive", record.drive},
                      {"comment", record.comment},
                      {"format_version", record.format_version},
                      {"cached", record.cached},
                      {"holes", record.holes},
                      {"pass_times", record.HasPassTimes()},
                      {"knee", nullptr}});
    if (const std::optional<measure::CurveKnee> knee = KneeOf(record))
      listed.back()["knee"] = {{"spb", knee->spb}, {"top_kb_s", Rounded(knee->top_kb_s, 3)}};
  }
  Json results = Json::array();
  for (const RecordVerdict& verdict : comparison.against_first) {
    Json bands = Json::array();
    for (const BandRatio& ratio : verdict.bands) {
      // Stays null when there are no pass times, so a reader can tell a missing interval from one
      // whose ends coincide.
      Json interval = nullptr;
      if (ratio.has_interval) interval = Json::array({Rounded(ratio.low, 6), Rounded(ratio.high, 6)});
      bands.push_back({{"first_spb", ratio.band.first_spb},
                       {"last_spb", ratio.band.last_spb},
                       {"ratio", Rounded(ratio.ratio, 6)},
                       {"interval", interval},
                       {"verdict", VerdictName(ratio.verdict)}});
    }
    results.push_back({{"record", verdict.record}, {"bands", bands}, {"verdict", VerdictName(verdict.worst)}});
  }
  // The exit code comes from the same function that defines it for the program, so the line cannot
  // disagree with that rule.
  const Json line = {{"format_version", exporter::kResultsFormatVersion},
                     {"kind", exporter::kComparisonLineKind},
                     {"ratebox_version", host::VersionLine()},
                     {"tolerance_percent", comparison.tolerance_percent},
                     {"resamples", kBootstrapResamples},
                     {"records", listed},
                     {"results", results},
                     {"verdict", VerdictName(comparison.worst)},
                     {"exit_code", ComparisonExitCode(comparison)}};
  // The indent of -1 keeps everything on one line, and line breaks inside strings are escaped.
  // Sources and paths may hold bytes that are not valid UTF-8; the replace handler substitutes
  // them where the default would throw.
  return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace compare
