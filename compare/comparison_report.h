#pragma once
// What a comparison says: a table for a person (one line per band and
// record, and one overall line) and one results line of kind "comparison"
// for programs.
#include <string>
#include <vector>

#include "compare/band_comparison.h"
#include "compare/compared_record.h"

namespace compare {

// The table, every line ended by "\n".
std::string ComparisonTable(const std::vector<ComparedRecord>& records, const Comparison& comparison);

// The comparison as one JSON line, "\n" at the end.
std::string ComparisonJsonLine(const std::vector<ComparedRecord>& records, const Comparison& comparison);

// " [cached]" and " [holes]", those that apply to the record.
std::string RecordMarks(const ComparedRecord& record);

}  // namespace compare
