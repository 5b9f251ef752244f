/*
 * Builds the text of a drive's legend row: LegendComment joins the logged comment to the marks
 * from LegendMarks, and FailedReadsLegend words the row of a drive without a result.
 */
#include "graph/legend_texts.h"

#include "host/disk.h"
#include "measure/drive_measurement.h"
#include "measure/figure_marks.h"
#include "settings/run_settings.h"

namespace graph {
namespace {

// "4K" for 4096 bytes; a size that is not whole kilobytes in bytes.
std::string ShortSectorSize(uint32_t bytes) {
  return bytes % 1024 == 0 ? std::to_string(bytes / 1024) + "K" : std::to_string(bytes) + "B";
}

}  // namespace

std::string LegendMarks(bool cached, bool holes, uint32_t logical_sector_bytes) {
  std::string marks = measure::CacheAndHoleMarks(cached, holes);
  // Only a sector larger than kSectorBytes is marked; one of exactly that size adds nothing.
  if (logical_sector_bytes > host::disk::kSectorBytes) marks += " [" + ShortSectorSize(logical_sector_bytes) + "]";
  return marks;
}

std::string LegendMarks(const measure::DriveResult& result) {
  return LegendMarks(result.cached, result.holes, result.logical_sector_bytes) + measure::UnsteadyMark(result);
}

std::string LegendComment(const measure::DriveResult& result) {
  const std::string marks = LegendMarks(result);
  // The cut falls on the comment and leaves the marks whole: " [4K]" takes 5 of the 50 characters,
  // so 45 remain for the comment.
  return settings::Cut(result.drive.comment, settings::kMaxComment - marks.size()) + marks;
}

std::string FailedReadsLegend(const measure::DriveResult& result) {
  return settings::Cut(std::string(measure::ModeTag(result.read_mode)) + "no result: reads failed at " +
                           std::to_string(result.given_up.spb) + " SPB",
                       settings::kMaxComment);
}

}  // namespace graph
