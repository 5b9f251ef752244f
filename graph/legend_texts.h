#pragma once
// The texts of a measured drive's legend row (and the saved picture's
// comment): the comment as logged with the short marks of figures that are
// not the drive's own, or why the drive has no result.
#include <cstdint>
#include <string>

#include "measure/drive_result.h"

namespace graph {

// The marks in the legend's little room: " [cached]", " [holes]", the
// sector size as " [4K]" and " [unsteady]", those that apply; empty when
// none does.
std::string LegendMarks(const measure::DriveResult& result);
// The marks of the figures' kind alone (a map has no passes to disagree).
std::string LegendMarks(bool cached, bool holes, uint32_t logical_sector_bytes);

// The legend row's comment: the comment as logged, cut where it must be to
// leave room for the marks within the comment's 50 characters.
std::string LegendComment(const measure::DriveResult& result);

// A given-up drive's legend: "(R) no result: reads failed at 40 SPB", the
// mode tag in front, at the block size its reads failed at.
std::string FailedReadsLegend(const measure::DriveResult& result);

}  // namespace graph
