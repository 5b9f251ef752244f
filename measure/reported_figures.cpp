#include "measure/reported_figures.h"

#include <cstdio>
#include <cstdlib>

namespace measure {

double Reported(double value, int decimals) {
  char text[400];   // room for the widest double in fixed point
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return std::strtod(text, nullptr);
}

}  // namespace measure
