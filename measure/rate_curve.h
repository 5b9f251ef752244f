#pragma once
// The rate curve of one measured drive, and its averages.
#include <array>
#include <cstddef>
#include <cstdint>

#include "host/disk.h"

namespace measure {

constexpr int MaxSec = static_cast<int>(host::disk::kLargestReadSectors);  // the largest block DOS asks for
constexpr int kSectorsPerPass = MaxSec * (MaxSec + 1) / 2;  // 1 + 2 + ... + 127 = 8128

struct RateAverages {
  double life_kb_s = 0;     // over the life of the test
  double area_kb_s = 0;     // by the differential area under the curve
  double linear_kb_s = 0;   // by the line of best fit
};

// The rate of one read of sectors that took time_ms, in KB/s: bytes per
// millisecond.
double RateKbS(int sectors, double time_ms);

struct RateCurve {
  // Entry i-1: the average time in ms of one read of i sectors.
  std::array<double, MaxSec> time_ms{};

  // The rate of SPB i (1 to 127) in KB/s: bytes per millisecond.
  double Rate(int spb) const;
};

}  // namespace measure
