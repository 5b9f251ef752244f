/*
 * Words the spread of pass counts and the precision outcome once, and brackets those same phrases
 * for the summary line, so the two outputs cannot differ.
 */
#include "measure/precision_words.h"

#include "measure/precision_sweeps.h"

namespace measure {

std::vector<std::string> PrecisionWords(const DriveResult& result) {
  std::vector<std::string> words;
  if (const PassRange range = PassesOfBlocks(result.pass_times_ms); range.fewest != range.most)
    words.push_back("passes vary: " + std::to_string(range.fewest) + " to " + std::to_string(range.most));
  if (result.precision) {
    const PrecisionOutcome& outcome = *result.precision;
    std::string said = "precision " + TargetPercentText(outcome.target_percent);
    const size_t not_met = outcome.blocks_not_met.size();
    // The outcome's own flag picks the wording; the count of sizes is said only when the target
    // was not met.
    if (outcome.met)
      said += " met";
    else
      said += " not met at " + std::to_string(not_met) + (not_met == 1 ? " block size" : " block sizes");
    words.push_back(said);
  }
  return words;
}

std::string PrecisionMarks(const DriveResult& result) {
  std::string marks;
  // Each mark brings its own leading space, so the result can follow other text directly.
  for (const std::string& said : PrecisionWords(result)) marks += " [" + said + "]";
  return marks;
}

}  // namespace measure
