#pragma once
// The results of one measured drive, and its averages.
#include <array>
#include <cstdint>

#include "settings/run_settings.h"

namespace measure {

constexpr int MaxSec = 127;              // the largest block DOS asks for
constexpr int kSectorBytes = 512;
constexpr int kSectorsPerPass = 8128;    // 1 + 2 + ... + 127

struct RateAverages {
  double life_kb_s = 0;     // over the life of the test
  double area_kb_s = 0;     // by the differential area under the curve
  double linear_kb_s = 0;   // by the line of best fit
};

struct RateCurve {
  // Entry i-1: the average time in ms of one read of i sectors.
  std::array<double, MaxSec> time_ms{};
  double total_time_ms = 0;
  settings::TestDrive drive{};
  RateAverages averages{};
  uint64_t total_bytes = 0;

  // The rate of SPB i (1 to 127) in KB/s: bytes per millisecond.
  double Rate(int spb) const;
};

extern RateCurve curve;   // the drive measured last

}  // namespace measure
