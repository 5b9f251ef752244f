#pragma once
// What the outputs say of a drive whose block sizes ended with different
// numbers of passes, and of a precision target: in words on the log's drive
// line, as short marks on the summary line. A target not met is said so;
// nothing calls such figures precise.
#include <string>
#include <vector>

#include "measure/drive_result.h"

namespace measure {

// "passes vary: 6 to 14" when block sizes have different numbers of passes;
// "precision 2% met", or "precision 2% not met at 5 block sizes", with a
// target; those that apply, in that order.
std::vector<std::string> PrecisionWords(const DriveResult& result);

// The same as the summary line's marks: " [passes vary: 6 to 14]",
// " [precision 2% met]", " [precision 2% not met at 5 block sizes]".
std::string PrecisionMarks(const DriveResult& result);

}  // namespace measure
