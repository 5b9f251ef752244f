#pragma once
// The platform's own options, taken wherever they stand before a bare "--";
// the rest, joined by single blanks, is the DOS command tail.
#include <string>
#include <vector>

#include <cstdint>

#include "host/clock.h"
#include "host/pass_order.h"
#include "host/pass_statistic.h"

namespace host {

// Which front-end shows the program (auto: a window when a display is
// reachable, else the terminal, else none).
enum class DisplayKind : uint8_t { Auto, Window, Terminal, Headless };

constexpr int kMaxRunPasses = 99;

struct DriveOption {
  char letter = 'C';
  std::string path;
  bool letter_given = true;  // false: --drive=PATH, the next free letter from C:
};

// The formats --picture writes, named by the file's extension.
enum class PictureFormat : uint8_t { None, Png, Svg, Pcx, Eps };
PictureFormat PictureFormatOf(const std::string& path);

struct PlatformOptions {
  std::vector<DriveOption> drives;
  bool list_drives = false;
  DisplayKind display = DisplayKind::Auto;
  std::string keys;          // the script itself (an @FILE already read)
  bool keys_given = false;
  std::string snap_directory;
  std::string printer;       // empty: the default printer device
  clock::PauseClock pause_clock = clock::PauseClock::Real;
  std::string json_file;     // results as JSON Lines; empty: none, "-": standard output
  PassStatistic statistic = PassStatistic::Mean;
  PassOrder order = PassOrder::Block;
  int passes = 0;            // --passes for every drive of the run; 0: each drive's own
  std::vector<std::string> pictures;  // --picture files of the finished graph
  bool help = false;
  bool version = false;
  std::string command_tail;  // at most 127 characters
};

constexpr size_t kMaxCommandTail = 127;

struct OptionsParse {
  PlatformOptions options;
  std::string error;         // empty when good
};
OptionsParse ParseOptions(const std::vector<std::string>& arguments);

// The Linux usage text of --help.
std::string UsageText();

}  // namespace host
