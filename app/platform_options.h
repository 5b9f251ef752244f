#pragma once
// The platform's own options, taken wherever they stand before a bare "--";
// the rest, joined by single blanks, is the DOS command tail. The options
// are the rows of one table (app/option_table.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/option_table.h"
#include "frontend/display_kind.h"
#include "host/clock.h"
#include "measure/map_result.h"
#include "measure/pass_order.h"
#include "measure/precision_target.h"
#include "settings/pass_statistic.h"

namespace app {

constexpr int kMaxRunPasses = 99;
constexpr int kMaxMapZones = 100000;
constexpr uint32_t kLeastMapBlockBytes = 512;
constexpr uint32_t kMostMapBlockBytes = 64u << 20;

// A size in bytes as --map-block takes it: digits, then K, M or G (units of
// 1024) or nothing; false when text is no such size.
bool ReadByteSize(std::string_view text, uint64_t& bytes);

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
  bool statistic_given = false;  // named on the command line, so a precision target can refuse it
  bool order_given = false;
  double precision_percent = 0;  // --precision; 0: none
  int budget_s = measure::kDefaultBudgetS;   // --budget, which only --precision takes
  int passes = 0;            // --passes for every drive of the run; 0: each drive's own
  bool intervals = false;    // each block size's 95% interval of the median drawn on the graph
  bool hide_serial = false;  // records show a stable hash in place of a drive's serial
  std::vector<std::string> pictures;  // --picture files of the finished graph
  std::vector<std::string> compare_files;   // --compare: records to compare, the first with the others
  double tolerance_percent = 5.0;           // --tolerance: the band of "same" around the first's rate
  std::optional<measure::MapKind> map;   // --map: the run maps the drives
  int map_zones = 0;                     // --zones; 0: the default
  uint32_t map_block_bytes = 0;          // --map-block; 0: the default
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
