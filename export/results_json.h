#pragma once
// A measured drive's results as one line of JSON, for programs that read
// them (JSON Lines: one object a line, one line a drive). Its times and
// rates are the figures the test log holds, to the log's decimals; the time
// of every single pass is there as measured. docs/results-json.md describes
// every field.
#include <string>

#include "host/clock.h"
#include "measure/drive_result.h"

namespace exporter {

// The version of the lines' format, raised with every change of what a
// field means (a field added is a change too): 1 had no version field.
// From 4 on a results file holds lines of several kinds, each saying which
// it is ("kind"); lines of 1 to 3 are all drive lines.
constexpr int kResultsFormatVersion = 4;
constexpr const char* kDriveLineKind = "drive";
constexpr const char* kComparisonLineKind = "comparison";
constexpr const char* kMapLineKind = "map";

// The object of one completed drive: no line break inside, "\n" at the end.
std::string ResultsJsonLine(const measure::DriveResult& result);

// ISO 8601 with the offset from UTC: "2026-12-21T04:05:06+01:00".
std::string IsoDateTimeText(const host::clock::DateTime& local, int utc_offset_minutes);

}  // namespace exporter
