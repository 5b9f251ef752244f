/*
 * Tells whether a record can be resampled, and gives its rates and legend text.
 */
#include "compare/compared_record.h"

#include "testlog/log_format.h"

namespace compare {

bool ComparedRecord::HasPassTimes() const {
  // One block without passes rules out the whole record, since resampling draws from every block
  // of a band.
  for (const ComparedBlock& block : blocks)
    if (block.pass_ms.empty()) return false;
  return true;
}

double ComparedRecord::Rate(int spb) const { return measure::RateKbS(spb, blocks[size_t(spb - 1)].ms); }

std::string LegendComment(const ComparedRecord& record) {
  std::string comment = record.host.empty() ? record.drive : record.host + " " + record.drive;
  if (comment.size() > testlog::kMaxCommentLength) comment.resize(testlog::kMaxCommentLength);
  return comment;
}

}  // namespace compare
