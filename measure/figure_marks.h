#pragma once
// What every output says of a drive whose figures are not the drive's own
// (read through the system's cache, or an image with holes where it was
// read), and of a curve made of medians: in words on the log's drive line,
// as short marks on the legend row and the summary line.
#include <string>

#include "measure/drive_result.h"

namespace measure {

// "mean" or "median", as the results file and the summary line name it.
const char* StatisticName(host::PassStatistic statistic);

// After "Testing drive volume C: ": "median of passes", "passes made as
// sweeps", "read through the system cache", "image with holes read as
// zeros", those that apply, joined by "; "; empty when none does.
std::string DriveLineWords(const DriveResult& result);

// " [cached]" and " [holes]", those that apply; empty when neither does.
std::string FigureMarks(const DriveResult& result);

// The legend row's comment: the comment as logged, cut where it must be to
// leave room for the marks within the comment's 50 characters.
std::string LegendComment(const DriveResult& result);

}  // namespace measure
