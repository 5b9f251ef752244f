#include "measure/figure_marks.h"

#include "host/disk.h"
#include "measure/precision_words.h"
#include "measure/pass_spread.h"

namespace measure {
namespace {

bool LargeSectors(const DriveResult& result) { return result.logical_sector_bytes > host::disk::kSectorBytes; }

}  // namespace

std::string CacheAndHoleMarks(bool cached, bool holes) {
  std::string marks;
  if (cached) marks += " [cached]";
  if (holes) marks += " [holes]";
  return marks;
}

std::string CacheAndHoleMarks(const DriveResult& result) { return CacheAndHoleMarks(result.cached, result.holes); }

std::string UnsteadyMark(const DriveResult& result) {
  return SpreadOfPasses(result.pass_times_ms).verdict == SpreadVerdict::Unsteady ? " " + std::string(kUnsteadyMarkText) : "";
}

// The names are the option's own, each a literal, so a name's data ends in
// its NUL.
const char* StatisticName(settings::PassStatistic statistic) {
  const size_t index = static_cast<size_t>(statistic);
  return settings::kPassStatisticNames[index < settings::kPassStatisticNames.size() ? index : 0].data();
}

std::string DriveLineWords(const DriveResult& result) {
  // Such a drive moves whole sectors of its own: a block of 1 to 8 sectors
  // of 512 bytes is one 4096-byte read, and its rate counts the bytes asked.
  const std::string sectors = std::to_string(result.logical_sector_bytes) + "-byte sectors";
  const auto words_with = [&result](const std::string& sectors_said) {
    std::string words;
    auto add = [&words](const std::string& said) { words += (words.empty() ? "" : "; ") + said; };
    if (result.statistic == settings::PassStatistic::Median) add("median of passes");
    if (result.order == measure::PassOrder::Sweep) add("passes made as sweeps");
    for (const std::string& said : PrecisionWords(result)) add(said);
    if (result.cached) add("read through the system cache");
    if (result.holes) add("image with holes read as zeros");
    if (LargeSectors(result)) add(sectors_said);
    return words;
  };
  const std::string words = words_with(sectors + ": a block that is not a whole number of them reads up to the next one");
  // Every word at once would not fit the line: the sectors' size alone.
  return words.size() <= kLongestDriveLineWords ? words : words_with(sectors);
}

std::string FigureMarks(const DriveResult& result) {
  std::string marks = CacheAndHoleMarks(result);
  if (LargeSectors(result)) marks += " [" + std::to_string(result.logical_sector_bytes) + "-byte sectors]";
  return marks;
}

}  // namespace measure
