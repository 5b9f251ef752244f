#pragma once
// A measured drive's one line for scripts on standard output, after an
// unattended run: "C: life 267183.323 area 248394.323 line 248356.177 KB/s
// passes 2 mean knee 24 top 354271.437 KB/s", then " [cached]" and
// " [holes]" where they apply, then whether the passes agree: "steady",
// "unsteady: the passes disagree at 40 of 127 block sizes" (with the mean,
// "; the median is the robust choice" after it) or "spread unknown: fewer
// than 6 passes"; with the median, "; the life average counts every pass"
// last. The averages are the log's, to its decimals; the knee is the
// smallest block size whose smoothed rate reaches 90% of the smoothed
// curve's top (measure/curve_knee.h), left out for a curve without a rate;
// the fields are apart by blanks.
#include <string>

#include "measure/drive_result.h"

namespace exporter {

// " knee 24 top 354271.437 KB/s", or nothing for a curve without a rate.
std::string KneeWords(const measure::DriveResult& result);

// The line of one completed drive, "\n" at its end.
std::string SummaryLine(const measure::DriveResult& result);

}  // namespace exporter
