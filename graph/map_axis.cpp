/*
 * Turns byte positions on a drive into axis labels and plot columns, and byte counts into short
 * texts. PositionLabels picks the unit first, then adds decimals until CloseEnough accepts the ten
 * labels after 0. Results depend on the arguments alone, so no call has to come before another.
 */
#include "graph/map_axis.h"

#include <cmath>
#include <cstdio>

#include "graph/graph_frame.h"
#include "graph/graph_layout.h"

namespace graph {

namespace {

constexpr uint64_t kTerabyte = 1000000000000ULL;
constexpr int kMostDecimals = 3;   // "0.067": five characters leave a gap between labels 50 pixels apart

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

double TenthInUnit(uint64_t size_bytes, const PositionUnit& unit, int tenth) {
  return static_cast<double>(size_bytes) * tenth / 10.0 / static_cast<double>(unit.bytes);
}

// Whether every label of the decimals lies within a twentieth of a tenth
// of the drive of the position it stands for.
bool CloseEnough(uint64_t size_bytes, const PositionUnit& unit, int decimals) {
  const double tenth_in_unit = TenthInUnit(size_bytes, unit, 1);
  for (int tenth = 1; tenth < layout::kMapLabels; ++tenth) {
    const double value = TenthInUnit(size_bytes, unit, tenth);
    const double scale = std::pow(10.0, decimals);
    // For 16 GB a tenth is 1.6 and the tolerance 0.08: without decimals 1.6 rounds to 2, off by
    // 0.4, and fails; one decimal passes.
    if (std::abs(std::round(value * scale) / scale - value) > tenth_in_unit / 20.0) return false;
  }
  return true;
}

}  // namespace

PositionUnit PositionUnitFor(uint64_t size_bytes) {
  if (size_bytes >= kTerabyte) return PositionUnit{kTerabyte, "TB", "10^12"};
  return PositionUnit{};
}

std::vector<std::string> PositionLabels(uint64_t size_bytes) {
  const PositionUnit unit = PositionUnitFor(size_bytes);
  // Stops at kMostDecimals even when the labels are still not close enough, to keep them narrow.
  int decimals = 0;
  while (decimals < kMostDecimals && !CloseEnough(size_bytes, unit, decimals)) ++decimals;
  std::vector<std::string> labels{"0"};
  for (int tenth = 1; tenth < layout::kMapLabels; ++tenth)
    labels.push_back(Fixed(TenthInUnit(size_bytes, unit, tenth), decimals));
  return labels;
}

int PositionX(uint64_t byte, uint64_t size_bytes) {
  // Avoids dividing by zero; every position then falls on column 0.
  if (size_bytes == 0) return 0;
  const double fraction = static_cast<double>(byte) / static_cast<double>(size_bytes);
  return static_cast<int>(RoundHalfAway(fraction * layout::kMapWidth));
}

std::string ByteCountText(uint64_t bytes) {
  constexpr const char* kUnits[] = {"B", "kB", "MB", "GB", "TB", "PB", "EB"};
  double value = static_cast<double>(bytes);
  size_t unit = 0;
  // The limit is 999.5 because that value would print as "1000" without decimals; 999500 bytes
  // become "1.00 MB".
  while (value >= 999.5 && unit + 1 < std::size(kUnits)) {
    value /= 1000.0;
    ++unit;
  }
  if (unit == 0) return std::to_string(bytes) + " B";
  // The limits allow for rounding: 9.996 prints as "10.0", where two decimals would give four
  // figures, "10.00".
  const int decimals = value < 9.995 ? 2 : value < 99.95 ? 1 : 0;
  return Fixed(value, decimals) + " " + kUnits[unit];
}

}  // namespace graph
