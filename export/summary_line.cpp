#include "export/summary_line.h"

#include <cstdio>

#include "measure/curve_knee.h"
#include "measure/figure_marks.h"
#include "measure/precision_words.h"
#include "measure/pass_spread.h"
#include "measure/reported_figures.h"

namespace exporter {

std::string KneeWords(const measure::DriveResult& result) {
  const auto knee = measure::KneeOfCurve(result.curve, result.logical_sector_bytes);
  if (!knee) return {};
  char words[80];
  std::snprintf(words, sizeof words, " knee %d top %.*f KB/s", knee->spb, measure::kReportedKbSDecimals, knee->top_kb_s);
  return words;
}

std::string SummaryLine(const measure::DriveResult& result) {
  char figures[160];
  std::snprintf(figures, sizeof figures, "%c: life %.*f area %.*f line %.*f KB/s passes %d %s", result.drive.letter,
                measure::kReportedKbSDecimals, result.averages.life_kb_s, measure::kReportedKbSDecimals,
                result.averages.area_kb_s, measure::kReportedKbSDecimals, result.averages.linear_kb_s,
                static_cast<int>(result.drive.passes), measure::StatisticName(result.statistic));
  const measure::PassSpread spread = measure::SpreadOfPasses(result.pass_times_ms);
  const bool median = result.statistic == settings::PassStatistic::Median;
  std::string line = figures + KneeWords(result) + measure::PrecisionMarks(result) + measure::FigureMarks(result) + " " + measure::SpreadVerdictText(spread);
  // A mean is pulled by the few slow passes a busy machine adds; the median is not.
  if (!median && spread.verdict == measure::SpreadVerdict::Unsteady) line += "; the median is the robust choice";
  // The curve takes the middle pass, but the life average is the time the test took.
  if (median) line += "; the life average counts every pass";
  return line + "\n";
}

}  // namespace exporter
