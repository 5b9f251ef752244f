#pragma once
// Where a measurement stands after each block size, and how long it has
// still to go.
#include <cstdint>

namespace measure {

struct RunProgress {
  char drive_letter = 0;
  int spb = 0;             // the block size just finished
  int max_spb = 0;
  int passes = 0;
  int drive_number = 0;    // 1-based
  int drives = 0;
  int64_t drive_elapsed_ms = 0;
};

// The time left for this drive and the ones after it. Each pass costs its
// pause and a read time that grows with the block: the read time so far is
// shared out over the sectors read, and the drives still to come are taken
// to last as long as this one.
int64_t TimeLeftMs(const RunProgress& progress, int pass_pause_ms);

}  // namespace measure
