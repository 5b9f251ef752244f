#pragma once
// The latency of the model drive, as its tests give it: every read base_us
// + per_sector_us a sector (a part of one costs a whole one), stall_us more
// for stall_reads reads from read stall_from_read (the reads counted from 0
// as they come), and again every stall_every_reads reads after it when that
// is not 0, slow_start_us more for the first slow_start_reads. Served
// by the FUSE file system of tests/support/model_drive_fs.cpp, or in this
// process by a test drive on the test clock (tests/support/model_drive.h).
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

}  // namespace testsupport
