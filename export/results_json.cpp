/*
 * Turns the result of measuring one drive into a single line of JSON text. ResultsJsonLine sets
 * the order of the fields and takes the nested parts from helpers for the blocks, the device, the
 * host and the knee. Device and host facts without a value become null, with the cause under the
 * same name in a reasons object beside them. Speeds, block times and the total time are rounded
 * for reporting, while the times of single passes go out as they were kept.
 */
#include "export/results_json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "cp437/cp437.h"
#include "host/version.h"
#include "measure/curve_knee.h"
#include "measure/figure_marks.h"
#include "measure/median_interval.h"
#include "measure/pass_spread.h"
#include "measure/reported_figures.h"

namespace exporter {

namespace {

using Json = nlohmann::ordered_json;   // the fields in the documented order

// The comment is in the PC character set, JSON text in UTF-8.
std::string Utf8OfPcText(const std::string& text) {
  std::string utf8;
  for (const char c : text) {
    // Where char is signed, byte 130 would read as -126, pass the test for ASCII and be copied
    // unchanged, which is not valid UTF-8.
    const auto code = static_cast<uint8_t>(c);
    if (code < 128) utf8 += c;
    else utf8 += cp437::Utf8(code, false);
  }
  return utf8;
}

// The number of decimals belongs to measure, so a change there reaches every rounded time and
// speed in the line.
double ReportedMs(double ms) { return measure::Reported(ms, measure::kReportedMsDecimals); }
double ReportedKbS(double kb_s) { return measure::Reported(kb_s, measure::kReportedKbSDecimals); }

// The passes in ns as the measurement kept them; a record kept without
// them (made from the ms alone) gives the ms in ns, so that every block has
// one of each for every pass.
std::vector<uint64_t> PassNs(const measure::DriveResult& result, size_t i) {
  // The kept ns count only when there is one for each ms; with 5 ms values and 3 ns values, all 5
  // are made from the ms instead.
  if (result.pass_times_ns[i].size() == result.pass_times_ms[i].size()) return result.pass_times_ns[i];
  std::vector<uint64_t> ns;
  // One ms is 1,000,000 ns, so 12.345678 ms becomes 12345678. Rounding to the nearest matters
  // because the product can land just below the whole number, and a plain cast would then lose 1
  // ns.
  for (const double ms : result.pass_times_ms[i]) ns.push_back(static_cast<uint64_t>(std::llround(ms * 1e6)));
  return ns;
}

// [low, high] as measured, or null where too few passes make no interval.
Json MedianIntervalJson(const std::vector<double>& pass_times_ms) {
  const auto interval = measure::MedianInterval95(pass_times_ms);
  if (!interval) return nullptr;
  return Json::array({interval->low_ms, interval->high_ms});
}

// Whether the passes agree: true, false, or null when too few make it unknown.
Json SteadyJson(const measure::PassSpread& spread) {
  // Unknown has to be caught first, as the comparison below would turn it into false and report
  // passes that disagree.
  if (spread.verdict == measure::SpreadVerdict::Unknown) return nullptr;
  return spread.verdict == measure::SpreadVerdict::Steady;
}

// One entry for each spb from 1 to MaxSec, in rising order. The stored arrays count from 0, so spb
// 1 reads index 0, while Rate takes spb itself.
Json Blocks(const measure::DriveResult& result) {
  Json blocks = Json::array();
  for (int spb = 1; spb <= measure::MaxSec; ++spb) {
    const auto i = static_cast<size_t>(spb - 1);
    // The pass count comes from this block's own times and not from the drive's setting, so it
    // matches the length of pass_ms.
    blocks.push_back({{"spb", spb},
                      {"ms", ReportedMs(result.curve.time_ms[i])},
                      {"kb_s", ReportedKbS(result.curve.Rate(spb))},
                      {"passes", result.pass_times_ms[i].size()},
                      {"pass_ms", result.pass_times_ms[i]},
                      {"pass_ns", PassNs(result, i)},
                      {"median_ci_ms", MedianIntervalJson(result.pass_times_ms[i])}});
  }
  return blocks;
}

// A fact as its value, or null with its reason in reasons.
template <typename T, typename ToJson>
void PutFact(Json& object, Json& reasons, const char* name, const host::provenance::Fact<T>& fact, ToJson to_json) {
  // This asks whether a value is present, not what it is: a fact holding false or 0 is still
  // written as that value.
  if (fact.value) {
    object[name] = to_json(*fact.value);
  } else {
    object[name] = nullptr;
    // An empty reason gets a stock text, so no null written here is left without an explanation.
    reasons[name] = fact.reason.empty() ? std::string("not known") : fact.reason;
  }
}
template <typename T>
void PutFact(Json& object, Json& reasons, const char* name, const host::provenance::Fact<T>& fact) {
  // For facts that JSON can hold directly; those needing a layout of their own pass a function, as
  // PutLoadFigures does.
  PutFact(object, reasons, name, fact, [](const T& value) { return Json(value); });
}

Json DeviceObject(const host::provenance::DeviceProvenance& device) {
  Json object = Json::object();
  Json reasons = Json::object();
  PutFact(object, reasons, "vendor", device.vendor);
  PutFact(object, reasons, "model", device.model);
  PutFact(object, reasons, "serial", device.serial);
  PutFact(object, reasons, "firmware", device.firmware);
  PutFact(object, reasons, "wwn", device.wwn);
  PutFact(object, reasons, "transport", device.transport);
  PutFact(object, reasons, "link", device.link);
  PutFact(object, reasons, "rotational", device.rotational);
  PutFact(object, reasons, "physical_sector_bytes", device.physical_sector_bytes);
  PutFact(object, reasons, "scheduler", device.scheduler);
  PutFact(object, reasons, "read_ahead_kb", device.read_ahead_kb);
  PutFact(object, reasons, "max_sectors_kb", device.max_sectors_kb);
  PutFact(object, reasons, "filesystem", device.filesystem);
  PutFact(object, reasons, "backing_device", device.backing_device);
  // Stored last because this is a copy: entries added to reasons afterwards would not show up in
  // object. With every fact known it is an empty object.
  object["reasons"] = reasons;
  return object;
}

Json PressureLineObject(const host::provenance::PressureLine& line) {
  return {{"avg10", line.avg10}, {"avg60", line.avg60}, {"avg300", line.avg300}, {"total_us", line.total_us}};
}

Json PressureObject(const host::provenance::Pressure& pressure) {
  // Json(nullptr) gives both arms of the conditional the same type; a bare nullptr would not state
  // that the result is Json.
  return {{"some", PressureLineObject(pressure.some)},
          {"full", pressure.full ? PressureLineObject(*pressure.full) : Json(nullptr)}};
}

Json LoadArray(const host::provenance::LoadAverage& load) {
  return Json::array({load.one_minute, load.five_minutes, load.fifteen_minutes});
}

void PutLoadFigures(Json& object, Json& reasons, const char* when, const host::provenance::LoadFigures& figures) {
  // The suffix keeps two readings apart in one flat object: "before" gives load_before,
  // pressure_io_before and pressure_cpu_before, and reasons uses the same names.
  const std::string suffix = std::string("_") + when;
  PutFact(object, reasons, ("load" + suffix).c_str(), figures.load, LoadArray);
  PutFact(object, reasons, ("pressure_io" + suffix).c_str(), figures.pressure_io, PressureObject);
  PutFact(object, reasons, ("pressure_cpu" + suffix).c_str(), figures.pressure_cpu, PressureObject);
}

Json HostObject(const host::provenance::HostProvenance& host) {
  Json object = Json::object();
  Json reasons = Json::object();
  PutFact(object, reasons, "hostname", host.hostname);
  PutFact(object, reasons, "kernel", host.kernel);
  PutFact(object, reasons, "cpu_model", host.cpu_model);
  PutFact(object, reasons, "cpus", host.cpus);
  PutFact(object, reasons, "governor", host.governor);
  PutLoadFigures(object, reasons, "before", host.before);
  PutLoadFigures(object, reasons, "after", host.after);
  object["reasons"] = reasons;
  return object;
}

// The knee of the curve, null for a curve without a rate.
Json Knee(const measure::DriveResult& result) {
  const auto knee = measure::KneeOfCurve(result.curve, result.logical_sector_bytes);
  if (!knee) return nullptr;
  return {{"spb", knee->spb}, {"top_kb_s", ReportedKbS(knee->top_kb_s)}};
}

}  // namespace

std::string IsoDateTimeText(const host::clock::DateTime& local, int utc_offset_minutes) {
  // Sign and digits are written separately, since dividing a negative offset would put a minus in
  // both parts. An offset of -210 gives 210, then 3 and 30, so the text ends in -03:30; 0 ends in
  // +00:00. The offset is only appended, as the time is already local.
  const int offset = std::abs(utc_offset_minutes);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.year, local.month, local.day,
                local.hour, local.minute, local.second, utc_offset_minutes < 0 ? '-' : '+', offset / 60,
                offset % 60);
  return text;
}

// The dump has no indentation and escapes line breaks inside strings, so the only newline is the
// one added at the end.
std::string ResultsJsonLine(const measure::DriveResult& result) {
  const settings::TestDrive& drive = result.drive;
  // Any mode other than Sequential is written as "repeat", so a further mode would need its own
  // text.
  const bool sequential = result.read_mode == settings::ReadMode::Sequential;
  const measure::PassSpread spread = measure::SpreadOfPasses(result.pass_times_ms);
  // The library makes an object of a braced list whose entries are all pairs starting with a
  // string. The order name is looked up by the enum's number, so kPassOrderNames must keep the
  // enum's order.
  Json line = {
      {"format_version", kResultsFormatVersion},
      {"kind", kDriveLineKind},
      {"ratebox_version", host::VersionLine()},
      {"drive", std::string(1, drive.letter)},
      {"path", result.path},
      {"model", result.model},
      {"size_sectors", result.size_sectors},
      {"logical_sector_bytes", result.logical_sector_bytes},
      {"cached", result.cached},
      {"holes", result.holes},
      {"device", DeviceObject(result.device)},
      {"host", HostObject(result.host)},
      {"mode", sequential ? "sequential" : "repeat"},
      {"passes", drive.passes},
      {"statistic", measure::StatisticName(result.statistic)},
      {"order", std::string(measure::kPassOrderNames[static_cast<size_t>(result.order)])},
      {"calibration_sector", drive.calibration_sector},
      {"started", IsoDateTimeText(result.started, result.started_utc_offset_minutes)},
      {"comment", Utf8OfPcText(drive.comment)},
      {"averages",
       {{"life_kb_s", ReportedKbS(result.averages.life_kb_s)},
        {"area_kb_s", ReportedKbS(result.averages.area_kb_s)},
        {"line_kb_s", ReportedKbS(result.averages.linear_kb_s)}}},
      {"knee", Knee(result)},
      {"total_bytes", result.total_bytes},
      {"total_ms", ReportedMs(result.total_time_ms)},
      {"steady", SteadyJson(spread)},
      {"unsteady_blocks", spread.unsteady_blocks},
  };
  // Setting null first keeps the key present, and in the same place, whether or not the result has
  // a precision.
  line["precision"] = nullptr;
  if (result.precision)
    line["precision"] = {{"target_percent", result.precision->target_percent},
                         {"met", result.precision->met},
                         {"blocks_not_met", result.precision->blocks_not_met}};
  // New keys go to the end, so the long array follows all the summary fields.
  line["blocks"] = Blocks(result);
  // A path need not be UTF-8: what is not is shown as U+FFFD, never thrown.
  return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace exporter
