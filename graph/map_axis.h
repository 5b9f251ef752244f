#pragma once
// The map's axis across the drive: 0 to 100% of its size, and under each
// tenth the byte position in units of 10^9 bytes (10^12 from a terabyte
// up), with as few decimals as put each label within a twentieth of a
// tenth of the drive of the place it stands for.
#include <cstdint>
#include <string>
#include <vector>

namespace graph {

struct PositionUnit {
  uint64_t bytes = 1000000000;
  const char* name = "GB";
  const char* power = "10^9";
};
PositionUnit PositionUnitFor(uint64_t size_bytes);

// The eleven byte positions at 0%, 10%, ..., 100% of size_bytes, in the
// unit: "0", "1.6", ..., "16.0".
std::vector<std::string> PositionLabels(uint64_t size_bytes);

// The column of a byte position in the plot area's window: 0 for byte 0,
// layout::kMapWidth for the drive's end (size_bytes).
int PositionX(uint64_t byte, uint64_t size_bytes);

// A count of bytes in the unit of 10^3 that keeps it between 1 and 999, to
// three figures: "107 MB", "1.07 GB", "512 B".
std::string ByteCountText(uint64_t bytes);

}  // namespace graph
