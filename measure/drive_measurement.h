#pragma once
// The measurement proper: the graph opened at the highest peak rate, then
// every drive of the list timed at 1 to 127 sectors per block, its curve
// drawn as it grows, its averages in the legend and its test in the log.
#include <cstdint>
#include <vector>

namespace measure {

constexpr int64_t kSequentialStartSector = 381;
constexpr int kSkipSectors = 5;             // a failed read moves both positions on
constexpr int kMaxFailuresInRow = 1000;     // then the drive is given up
constexpr int kPassPauseMs = 20;

// drive_sizes: the size in sectors of each drive of the list, as the
// calibration found it, in list order. Returns false, having read nothing,
// when the graph did not open; otherwise the graph stays open.
bool MeasureDrives(double highest_peak_kb_s, const std::vector<int64_t>& drive_sizes);

}  // namespace measure
