#include "measure/run_progress.h"

#include <algorithm>

namespace measure {

namespace {
int64_t SectorsUpTo(int spb) { return int64_t{spb} * (spb + 1) / 2; }
}  // namespace

int64_t TimeLeftMs(const RunProgress& progress, int pass_pause_ms) {
  if (progress.spb <= 0 || progress.passes <= 0) return 0;
  const int64_t pauses_done_ms = int64_t{progress.passes} * pass_pause_ms * progress.spb;
  const int64_t reads_done_ms = std::max<int64_t>(0, progress.drive_elapsed_ms - pauses_done_ms);
  const int64_t sectors_done = SectorsUpTo(progress.spb);
  const int64_t sectors_left = SectorsUpTo(progress.max_spb) - sectors_done;
  const int64_t this_drive_left_ms =
      reads_done_ms * sectors_left / sectors_done + int64_t{progress.passes} * pass_pause_ms * (progress.max_spb - progress.spb);
  const int64_t drive_total_ms = progress.drive_elapsed_ms + this_drive_left_ms;
  return this_drive_left_ms + std::max(0, progress.drives - progress.drive_number) * drive_total_ms;
}

}  // namespace measure
