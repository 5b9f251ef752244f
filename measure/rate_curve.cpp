#include "measure/rate_curve.h"

namespace measure {

double RateCurve::Rate(int spb) const {
  return spb * static_cast<double>(kSectorBytes) / time_ms[static_cast<size_t>(spb - 1)];
}

}  // namespace measure
