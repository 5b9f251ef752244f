#pragma once
// The latency of the model drive (tests/support/model_drive_fs.cpp), as its
// tests give it: every read base_us + per_sector_us a sector (a part of one
// costs a whole one), stall_us more for stall_reads reads from read
// stall_from_read (the reads counted from 0 as they come), slow_start_us
// more for the first slow_start_reads.
#include <cstdint>

namespace testsupport {

struct LatencyModel {
  uint64_t base_us = 0;
  uint64_t per_sector_us = 0;
  uint64_t stall_from_read = 0;
  uint64_t stall_reads = 0;
  uint64_t stall_us = 0;
  uint64_t slow_start_reads = 0;
  uint64_t slow_start_us = 0;
};

}  // namespace testsupport
