/*
 * Writes the target with %g, which drops trailing zeros, so 2.0 gives "2%".
 */
#include "measure/precision_target.h"

#include <cstdio>

namespace measure {

std::string TargetPercentText(double target_percent) {
  char text[32];
  std::snprintf(text, sizeof text, "%g%%", target_percent);
  return text;
}

}  // namespace measure
