#pragma once
// The ratio of each record's band rate to the first's, drawn on the
// graphics layer: one column of the four bands, each record's ratio a mark
// with its 95% interval as a vertical line, in the colour the analysis
// graph gives its curve; the line of the first's rate and the tolerance's
// lines beside it; the records' sources as the legend.
#include <vector>

#include "compare/band_comparison.h"
#include "compare/compared_record.h"

namespace compare {

// Draws on the graphics layer, which must be on; the screen is cleared first.
void DrawRatioPicture(const std::vector<ComparedRecord>& records, const Comparison& comparison);

}  // namespace compare
