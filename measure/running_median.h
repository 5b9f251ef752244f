#pragma once
// The one smoother of the curve and of the map: a running median over a
// few neighbours, which a lone slow or quick point does not move, while a
// gradual rise or fall passes through it. On a drive of sectors larger than
// 512 bytes the curve is a staircase (SPB 1 to 8 all read one 4096-byte
// sector), so there it is taken within each run of block sizes that read the
// same number of the drive's sectors, never across a step.
#include <cstdint>
#include <vector>

namespace measure {

constexpr int kCurveSmootherWidth = 5;   // block sizes
constexpr int kMapSmootherWidth = 9;     // zones

// The median of each point and its neighbours within width (odd) points
// centred on it, cut short at the ends and at the edges of its group: point
// i belongs to the run of equal groups[i] around it. With groups empty, the
// points are one group.
std::vector<double> RunningMedian(const std::vector<double>& values, int width,
                                  const std::vector<int64_t>& groups = {});

// The groups of the curve's block sizes (entry spb - 1 for SPB 1 to 127):
// the drive's sectors one read of the block size takes, or one group for a
// drive of 512-byte sectors.
std::vector<int64_t> CurveSmootherGroups(uint32_t logical_sector_bytes);

// The curve's values (entry spb - 1) smoothed over 5 block sizes within
// the groups of a drive of that sector size.
std::vector<double> SmoothedCurve(const std::vector<double>& values_by_spb, uint32_t logical_sector_bytes);

}  // namespace measure
