#pragma once
// What the measurement of one drive gives: everything an output (the test
// log, and any other) needs to show the test, with no look back into the
// settings or the graph, and nothing the graph made.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/clock.h"
#include "host/provenance.h"
#include "measure/pass_order.h"
#include "measure/precision_target.h"
#include "settings/pass_statistic.h"
#include "measure/rate_curve.h"
#include "settings/run_settings.h"

namespace measure {

// Where and why the reads of a drive were given up.
struct GiveUp {
  int spb = 0;                 // the block size being measured
  int64_t near_sector = 0;     // the read position then
  bool at_drive_end = false;   // the reads failed up to the drive's end, else too many in a row
  uint16_t last_error = 0;     // the error code of the last failed read
};

struct DriveResult {
  // The entry as logged: its passes as made, its calibration sector, and
  // its comment with the mode tag in front.
  settings::TestDrive drive{};
  RateCurve curve{};
  // Entry i-1: the time in ms of every pass at SPB i, in the order made. A
  // run with a precision target reads some block sizes more often than
  // others; drive.passes is then the fewest of any.
  std::array<std::vector<double>, MaxSec> pass_times_ms{};
  // The same passes in ns, from the same two clock readings less the same
  // overhead, where the clock gives ns (else from its counts).
  std::array<std::vector<uint64_t>, MaxSec> pass_times_ns{};
  double total_time_ms = 0;   // every timed read of every pass
  uint64_t total_bytes = 0;
  RateAverages averages{};
  // The local date and time the run began (its graph opened), which date
  // the test: every drive of a run keeps the same; each output formats it.
  host::clock::DateTime run_begun{};
  settings::ReadMode read_mode = settings::ReadMode::Repeat;
  settings::PassStatistic statistic = settings::PassStatistic::Mean;
  measure::PassOrder order = measure::PassOrder::Block;   // passes made block by block, or as sweeps
  // What came of the precision target; none without one.
  std::optional<PrecisionOutcome> precision;
  bool cached = false;        // the reads came through the system's cache
  // The device or image file behind the letter, its size as the calibration
  // found it, and its own logical sector (an image file's is 512); the
  // device's model as the drive table has it ("" for an image).
  std::string path;
  std::string model;
  int64_t size_sectors = 0;
  uint32_t logical_sector_bytes = 512;
  // The image has holes where the measurement read: they read as zeros at
  // memory speed, so the figures are not the drive's.
  bool holes = false;
  // Which device and machine the figures belong to, as the system told it
  // as the drive's measurement began (the serial hidden when the run asked
  // for it), and the machine's load figures then and as it ended.
  host::provenance::DeviceProvenance device{};
  host::provenance::HostProvenance host{};
  // The local date and time the drive's measurement began, and its offset
  // from UTC in minutes.
  host::clock::DateTime started{};
  int started_utc_offset_minutes = 0;
  // False for a drive given up part-way: its curve stands as far as it got,
  // and it has no totals, no averages and no outputs.
  bool completed = false;
  // Where and why it was given up (a drive not completed, not stopped).
  GiveUp given_up{};
  // Esc stopped the test during this drive: it has no outputs, and no
  // drive after it was measured.
  bool stopped = false;
};

}  // namespace measure
