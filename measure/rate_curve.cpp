/*
 * Turns read times into rates: 127 sectors (65,024 bytes) in 8 ms give 8128 KB/s.
 */
#include "measure/rate_curve.h"

namespace measure {

double RateKbS(int sectors, double time_ms) {
  return sectors * static_cast<double>(host::disk::kSectorBytes) / time_ms;
}

double RateCurve::Rate(int spb) const { return RateKbS(spb, time_ms[static_cast<size_t>(spb - 1)]); }

}  // namespace measure
