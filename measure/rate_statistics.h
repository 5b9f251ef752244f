#pragma once
// The averages of one drive's rate curve: over the life of the test, by the
// differential area under the curve, and by the line of best fit through
// the 127 points, plus the bytes the test read.
#include <cstdint>
#include <vector>

#include "measure/rate_curve.h"

namespace measure {

// Running sums over SPB x = 1 to 127 and its rate y in KB/s.
struct RateSums {
  double sum_x = 0;
  double sum_y = 0;
  double sum_xy = 0;
  double sum_x2 = 0;         // each square formed as a whole number
  double area_y_to_126 = 0;  // the sum of y over x = 1 to 126, taken at x = 127
  double last_rate = 0;      // r(127)
};

// Adds SPB x and its rate; called for x = 1 to 127 in increasing order.
void AddRate(RateSums& sums, int spb, double rate_kb_s);

double Sxx(const RateSums& sums);
double Sxy(const RateSums& sums);

// From the sums alone, with the total time of all timed reads and the
// passes actually made.
RateAverages ComputeAverages(const RateSums& sums, double total_time_ms, int passes);
uint64_t TotalBytes(const RateSums& sums, int passes);

// The middle of the pass times, or the mean of the two middle ones for an
// even count; 0 for none. A few slow reads move it little, where they pull
// a mean of few passes far.
double MedianMs(std::vector<double> pass_times_ms);

}  // namespace measure
