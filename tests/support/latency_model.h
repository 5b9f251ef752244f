#pragma once
// The latency of the model drive, as its tests give it: every read base_us
// + per_sector_us a sector (a part of one costs a whole one), stall_us more
// for stall_reads reads from read stall_from_read (the reads counted from 0
// as they come), and again every stall_every_reads reads after it when that
// is not 0, slow_start_us more for the first slow_start_reads. Served
// by the FUSE file system of tests/support/model_drive_fs.cpp, or in this
// process by a test drive on the test clock (tests/support/model_drive.h).
#include <algorithm>
#include <cstdint>

namespace testsupport {

struct LatencyModel {
  uint64_t base_us = 0;
  uint64_t per_sector_us = 0;
  uint64_t stall_from_read = 0;
  uint64_t stall_reads = 0;
  uint64_t stall_us = 0;
  uint64_t stall_every_reads = 0;
  uint64_t slow_start_reads = 0;
  uint64_t slow_start_us = 0;
};

// The model's time of the read-th read of the drive, of so many sectors.
inline uint64_t ModelReadUs(const LatencyModel& model, uint64_t read, uint64_t sectors) {
  uint64_t us = model.base_us + model.per_sector_us * sectors;
  if (read >= model.stall_from_read) {
    const uint64_t since = read - model.stall_from_read;
    if ((model.stall_every_reads > 0 ? since % model.stall_every_reads : since) < model.stall_reads)
      us += model.stall_us;
  }
  if (read < model.slow_start_reads) us += model.slow_start_us;
  return us;
}

// Where a read lies may change its time, as on a whole drive: each sector
// from slow_from_sector up to slow_to_sector costs slow_factor times
// per_sector_us (a worn or remapped region), and with fall_factor above 1
// a sector's cost grows evenly from per_sector_us at sector 0 to
// fall_factor times it at size_sectors (a hard disk's inner zones).
struct PlaceModel {
  uint64_t size_sectors = 0;
  uint64_t slow_from_sector = 0;
  uint64_t slow_to_sector = 0;
  double slow_factor = 1;
  double fall_factor = 1;
};

// What a read of sectors from first_sector takes beyond ModelReadUs.
inline double PlaceExtraUs(const LatencyModel& model, const PlaceModel& place, uint64_t first_sector,
                           uint64_t sectors) {
  const double per_sector = static_cast<double>(model.per_sector_us);
  double extra = 0;
  const uint64_t end = first_sector + sectors;
  const uint64_t slow_first = std::max(first_sector, place.slow_from_sector);
  const uint64_t slow_end = std::min(end, place.slow_to_sector);
  if (slow_end > slow_first) extra += static_cast<double>(slow_end - slow_first) * per_sector * (place.slow_factor - 1);
  if (place.fall_factor > 1 && place.size_sectors > 0) {
    const double middle = (static_cast<double>(first_sector) + static_cast<double>(sectors) / 2) /
                          static_cast<double>(place.size_sectors);
    extra += static_cast<double>(sectors) * per_sector * (place.fall_factor - 1) * std::min(middle, 1.0);
  }
  return extra;
}

}  // namespace testsupport
