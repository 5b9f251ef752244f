#pragma once
// The platform's own options, taken wherever they stand before a bare "--";
// the rest, joined by single blanks, is the DOS command tail. The options
// are the rows of one table (app/option_table.h).
#include <cstdint>
#include <string>
#include <vector>

#include "app/option_table.h"
#include "frontend/display_kind.h"
#include "host/clock.h"
#include "measure/pass_order.h"
#include "settings/pass_statistic.h"

namespace app {

constexpr int kMaxRunPasses = 99;

struct DriveOption {
  char letter = 'C';
  std::string path;
  bool letter_given = true;  // false: --drive=PATH, the next free letter from C:
  bool operator==(const DriveOption&) const = default;
};

struct PlatformOptions {
  std::vector<DriveOption> drives;
  bool list_drives = false;
  frontend::DisplayKind display = frontend::DisplayKind::Auto;
  std::string keys;          // the script itself (an @FILE already read)
  bool keys_given = false;
  std::string snap_directory;
  std::string printer;       // empty: the default printer device
  host::clock::PauseClock pause_clock = host::clock::PauseClock::Real;
  std::string json_file;     // results as JSON Lines; empty: none, "-": standard output
  settings::PassStatistic statistic = settings::PassStatistic::Mean;
  measure::PassOrder order = measure::PassOrder::Block;
  int passes = 0;            // --passes for every drive of the run; 0: each drive's own
  bool hide_serial = false;  // records show a stable hash in place of a drive's serial
  std::vector<std::string> pictures;  // --picture files of the finished graph
  std::vector<std::string> compare_files;   // --compare: records to compare, the first with the others
  double tolerance_percent = 5.0;           // --tolerance: the band of "same" around the first's rate
  bool help = false;
  bool version = false;
  std::string command_tail;  // at most 127 characters
  bool operator==(const PlatformOptions&) const = default;
};

constexpr size_t kMaxCommandTail = 127;

struct OptionsParse {
  PlatformOptions options;
  std::string error;         // empty when good
};
OptionsParse ParseOptions(const std::vector<std::string>& arguments);

// The table of the options, in the order of the usage text.
OptionRows OptionTable();

// The Linux usage text of --help.
std::string UsageText();

}  // namespace app
