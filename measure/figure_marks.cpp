#include "measure/figure_marks.h"

#include "settings/run_settings.h"

namespace measure {

const char* StatisticName(host::PassStatistic statistic) {
  switch (statistic) {
    case host::PassStatistic::Median:
      return "median";
    case host::PassStatistic::Mean:
      break;
  }
  return "mean";
}

std::string DriveLineWords(const DriveResult& result) {
  std::string words;
  auto add = [&words](const char* said) { words += (words.empty() ? "" : "; ") + std::string(said); };
  if (result.statistic == host::PassStatistic::Median) add("median of passes");
  if (result.order == host::PassOrder::Sweep) add("passes made as sweeps");
  if (result.cached) add("read through the system cache");
  if (result.holes) add("image with holes read as zeros");
  return words;
}

std::string FigureMarks(const DriveResult& result) {
  std::string marks;
  if (result.cached) marks += " [cached]";
  if (result.holes) marks += " [holes]";
  return marks;
}

std::string LegendComment(const DriveResult& result) {
  const std::string marks = FigureMarks(result);
  return settings::Cut(result.drive.comment, settings::kMaxComment - marks.size()) + marks;
}

}  // namespace measure
