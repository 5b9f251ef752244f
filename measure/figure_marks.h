#pragma once
// What every output says of a drive whose figures are not the drive's own
// (read through the system's cache, holes where it was read, sectors larger
// than the 512 bytes a block counts), and of a curve made of medians: in
// words on the log's drive line, as short marks on the summary line.
#include <string>
#include <string_view>

#include "measure/drive_result.h"

namespace measure {

// "mean" or "median", as the results file and the summary line name it.
const char* StatisticName(settings::PassStatistic statistic);

// After "Testing drive volume C: ": "median of passes", "passes made as
// sweeps", "read through the system cache", "image with holes read as
// zeros", "4096-byte sectors: a block that is not a whole number of them
// reads up to the next one", those that apply, joined by "; "; empty when
// none does; with a precision target or passes that vary, their words
// (measure/precision_words.h) after the order's. Where all of them would
// pass kLongestDriveLineWords, the larger sectors are said by their size
// alone ("4096-byte sectors").
std::string DriveLineWords(const DriveResult& result);

// The log's drive line holds under 256 characters: "Testing drive volume
// C: " and these words, with room left for a mark after them.
constexpr size_t kLongestDriveLineWords = 208;

// " [cached]", " [holes]" and " [4096-byte sectors]", those that apply, for
// the summary line; empty when none does.
std::string FigureMarks(const DriveResult& result);

// " [cached]" and " [holes]", those that apply: the marks every short form
// (the summary line's, the graph's) begins with.
std::string CacheAndHoleMarks(const DriveResult& result);
std::string CacheAndHoleMarks(bool cached, bool holes);

// " [unsteady]" when the passes disagree at too many block sizes, else
// empty: the one verdict marked on the log's drive line, the legend and the
// picture's comment (a steady or unknown spread is said on the summary line
// and in the results file only).
std::string UnsteadyMark(const DriveResult& result);
constexpr std::string_view kUnsteadyMarkText = "[unsteady]";

}  // namespace measure
