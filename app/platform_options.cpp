/*
 * Defines the program's options as a table of rows with their handlers and turns the argument list
 * into one options record. ParseOptions has ReadOptions walk the arguments, during which the take
 * handlers fill the record and the finish handlers then settle what depends on several options.
 * Next it checks a map against the options it excludes, and last it joins the remaining words into
 * the DOS-style command tail. Each stage relies on the one before having succeeded, and the first
 * error is returned in the result. UsageText draws its option list from the same table.
 */
#include "app/platform_options.h"

#include <array>
#include <cctype>

#include "app/picture_outputs.h"
#include "host/key_script_file.h"
#include "host/output_file.h"
#include "measure/precision_target.h"

namespace app {

namespace {

// The pause clock's names, in the order of its type.
constexpr std::array<std::string_view, 2> kPauseClockNames = {"real", "virtual"};

// "C:disk.img" gives letter C and path "disk.img"; "/dev/sda" is all path and gets its letter
// later; "C:" and a lone "C" are both refused for want of a path.
std::string TakeDrive(std::string_view name, const OptionValue& value, PlatformOptions& options) {
  const std::string& text = value.text;
  const bool lettered = text.size() >= 2 && text[1] == ':' && std::isalpha(static_cast<unsigned char>(text[0]));
  DriveOption drive;
  // A lone letter is a letter whose colon and path were forgotten.
  if (!lettered && (text.empty() || (text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0])))))
    return std::string(name) + " wants a path, or a letter, a colon and a path, as in " + std::string(name) +
           "=C:disk.img";
  if (!lettered) {
    // The flag marks the drive for LetterUnnamedDrives; until that has run, its letter means
    // nothing.
    drive.letter_given = false;
    drive.path = text;
  } else {
    if (text.size() < 3) return std::string(name) + " wants a path after the letter, as in " + std::string(name) + "=C:disk.img";
    // Raised to upper case before the comparison below, so "c:" and "C:" count as the same drive.
    drive.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    drive.path = text.substr(2);
  }
  // Only letters given outright can clash here. Drives without one are passed over, as their
  // letters are chosen later from those still free.
  for (const DriveOption& known : options.drives)
    if (drive.letter_given && known.letter_given && known.letter == drive.letter)
      return std::string("drive ") + drive.letter + ": is named twice";
  options.drives.push_back(drive);
  return "";
}

// Drives named without a letter take the free letters from C: in the order
// given, after every letter named outright is taken.
std::string LetterUnnamedDrives(std::string_view name, PlatformOptions& options) {
  // Every outright letter is gathered before the first one is handed out, so the order of the
  // options does not matter: a.img, C:b.img and D:c.img give a.img the letter E.
  std::string taken;
  for (const DriveOption& drive : options.drives)
    if (drive.letter_given) taken += drive.letter;
  char next = 'C';
  for (DriveOption& drive : options.drives) {
    if (drive.letter_given) continue;
    while (next <= 'Z' && taken.find(next) != std::string::npos) ++next;
    // The search starts at C and only goes up, so A and B are not handed out even when free.
    if (next > 'Z') return std::string(name) + "=" + drive.path + ": no drive letter is left for it";
    drive.letter = next;
    // Marking the letter as taken is what moves the search on for the next unnamed drive.
    taken += next;
  }
  return "";
}

std::string TakeKeys(std::string_view, const OptionValue& value, PlatformOptions& options) {
  // Set apart from the text itself, so an empty script still counts as one that was given.
  options.keys_given = true;
  // What follows the "@" is a file name, and any problem reading it becomes this option's error. A
  // script that begins with "@" can therefore not be typed directly.
  if (value.text.starts_with('@')) return host::ReadKeyScriptFile(value.text.substr(1), options.keys);
  options.keys = value.text;
  return "";
}

std::string TakeSnap(std::string_view name, const OptionValue& value, PlatformOptions& options) {
  if (value.text.empty()) return std::string(name) + " wants a folder";
  // A second use replaces the first, as with the other options that keep a single value.
  options.snap_directory = value.text;
  return "";
}

std::string TakePrinter(std::string_view name, const OptionValue& value, PlatformOptions& options) {
  if (value.text.empty()) return std::string(name) + " wants a device, a file or |COMMAND";
  options.printer = value.text;
  return "";
}

// The results file is checked as the options are read: one that could not
// be created or written is refused before anything runs.
std::string TakeJson(std::string_view name, const OptionValue& value, PlatformOptions& options) {
  if (value.text.empty()) return std::string(name) + " wants a file, or - for standard output";
  // The name is stored only after the check, so a refused file does not get into the record.
  if (const std::string problem = host::output_file::TargetProblem(value.text); !problem.empty())
    return std::string(name) + ": " + problem;
  options.json_file = value.text;
  return "";
}

// A picture file's format is named by its extension; the file itself is
// checked as the results file is.
std::string TakePicture(std::string_view name, const OptionValue& value, PlatformOptions& options) {
  const std::string& path = value.text;
  const std::string named = std::string(name) + "=" + path;
  if (path.empty()) return std::string(name) + " wants a file ending in .png, .svg, .pcx or .eps";
  // The test uses the function that later picks the encoder, so a name accepted here has a format
  // when the picture is written.
  if (PictureFormatOf(path) == PictureFormat::None) return named + ": the name must end in .png, .svg, .pcx or .eps";
  if (const std::string problem = host::output_file::TargetProblem(path); !problem.empty())
    return named + ": " + problem;
  // The pictures are written in the order they were given.
  options.pictures.push_back(path);
  return "";
}

// A choice's index is its value of the type its names are listed for.
std::string TakeDisplay(std::string_view, const OptionValue& value, PlatformOptions& options) {
  // The name list and the enumerators must keep the same order. Moving an entry in one of them
  // alone would still compile and quietly choose another display.
  options.display = static_cast<frontend::DisplayKind>(value.choice);
  return "";
}
std::string TakePauseClock(std::string_view, const OptionValue& value, PlatformOptions& options) {
  options.pause_clock = static_cast<host::clock::PauseClock>(value.choice);
  return "";
}
std::string TakeStatistic(std::string_view, const OptionValue& value, PlatformOptions& options) {
  options.statistic = static_cast<settings::PassStatistic>(value.choice);
  // The mean is also the default, so the value alone cannot tell whether the user asked for it.
  // FinishPrecision needs to know, as it refuses only a stated choice.
  options.statistic_given = true;
  return "";
}
std::string TakeOrder(std::string_view, const OptionValue& value, PlatformOptions& options) {
  options.order = static_cast<measure::PassOrder>(value.choice);
  // Noted for the same reason as with the statistic: the default order must not count as a
  // conflict with a precision target.
  options.order_given = true;
  return "";
}
std::string TakePrecision(std::string_view, const OptionValue& value, PlatformOptions& options) {
  // Zero or less stands for no target, which is how FinishBudget tells that --precision is absent.
  options.precision_percent = value.decimal;
  return "";
}
std::string TakeBudget(std::string_view, const OptionValue& value, PlatformOptions& options) {
  options.budget_s = static_cast<int>(value.integer);
  return "";
}

// A precision target makes median sweeps: a statistic or an order that says
// otherwise is refused rather than quietly overruled.
std::string FinishPrecision(std::string_view name, PlatformOptions& options) {
  // Judged after all arguments are read, so "--statistic=mean --precision=2" and the reverse order
  // are refused alike, while --precision alone passes.
  if (options.statistic_given && options.statistic != settings::PassStatistic::Median)
    return std::string(name) + " measures the median of passes: it cannot be given with --statistic=" +
           std::string(settings::kPassStatisticNames[static_cast<size_t>(options.statistic)]);
  if (options.order_given && options.order != measure::PassOrder::Sweep)
    return std::string(name) + " makes its passes as sweeps: it cannot be given with --order=" +
           std::string(measure::kPassOrderNames[static_cast<size_t>(options.order)]);
  return "";
}
std::string FinishBudget(std::string_view name, PlatformOptions& options) {
  // A budget limits only a precision target, so by itself it is refused instead of being ignored.
  // The two may stand in either order.
  if (options.precision_percent <= 0)
    return std::string(name) + " is the time a precision target may take: give it with --precision=P";
  return "";
}
std::string TakePasses(std::string_view, const OptionValue& value, PlatformOptions& options) {
  // The row has already held the number to its range, so narrowing it to int loses nothing.
  options.passes = static_cast<int>(value.integer);
  return "";
}

std::string TakeIntervals(std::string_view, const OptionValue&, PlatformOptions& options) {
  options.intervals = true;
  return "";
}
std::string TakeHideSerial(std::string_view, const OptionValue&, PlatformOptions& options) {
  options.hide_serial = true;
  return "";
}
// Whether the file can be read is the comparison's to say, in order, with
// the other records' faults.
std::string TakeCompare(std::string_view name, const OptionValue& value, PlatformOptions& options) {
  if (value.text.empty()) return std::string(name) + " wants a results file or a log, as in " + std::string(name) + "=run.json";
  // The order of the files matters, since each record is compared with the first one.
  options.compare_files.push_back(value.text);
  return "";
}
std::string TakeTolerance(std::string_view, const OptionValue& value, PlatformOptions& options) {
  options.tolerance_percent = value.decimal;
  return "";
}

// The map's kinds, in the order of their type.
constexpr std::array<std::string_view, 2> kMapKindNames = {"sample", "full"};

std::string TakeMap(std::string_view, const OptionValue& value, PlatformOptions& options) {
  // The field is an optional, and giving it a value is what marks the run as a map. "sample" has
  // index 0 but still counts as given, because ParseOptions tests for presence and not for the
  // value.
  options.map = static_cast<measure::MapKind>(value.choice);
  return "";
}
std::string TakeZones(std::string_view, const OptionValue& value, PlatformOptions& options) {
  options.map_zones = static_cast<int>(value.integer);
  return "";
}
std::string TakeMapBlock(std::string_view name, const OptionValue& value, PlatformOptions& options) {
  uint64_t bytes = 0;
  // The size is read first, so the bounds are compared only when the text was a number: "256K"
  // becomes 262144 and passes, "100" is read but lies below 512.
  if (!ReadByteSize(value.text, bytes) || bytes < kLeastMapBlockBytes || bytes > kMostMapBlockBytes)
    return std::string(name) + " is a size from 512 to 64M, as 4096, 256K or 1M (not \"" + value.text + "\")";
  // The upper bound just checked keeps the size within 32 bits.
  options.map_block_bytes = static_cast<uint32_t>(bytes);
  return "";
}

std::string TakeListDrives(std::string_view, const OptionValue&, PlatformOptions& options) {
  options.list_drives = true;
  return "";
}
std::string TakeHelp(std::string_view, const OptionValue&, PlatformOptions& options) {
  // The request is only noted and reading goes on, so a wrong option after --help still ends in an
  // error.
  options.help = true;
  return "";
}
std::string TakeVersion(std::string_view, const OptionValue&, PlatformOptions& options) {
  options.version = true;
  return "";
}

// The options, in the order of the usage text.
const OptionRow kOptionTable[] = {
    {.name = "--drive",
     .kind = ValueKind::Path,
     .value_name = "L:PATH",
     .repeatable = true,
     .help = "drive letter L is the block device or image file PATH;\n"
             "repeatable; when given, only the letters named exist\n"
             "=PATH\tthe same on the next free letter from C:",
     .take = TakeDrive,
     .finish = LetterUnnamedDrives},
    {.name = "--list-drives", .help = "print the drive table and exit", .take = TakeListDrives},
    {.name = "--display",
     .kind = ValueKind::Choice,
     .value_name = "MODE",
     .choices = frontend::kDisplayKindNames,
     .default_value = "auto",
     .help = "auto (default), window, terminal or headless",
     .take = TakeDisplay},
    {.name = "--keys",
     .kind = ValueKind::Text,
     .value_name = "SCRIPT",
     .help = "keys typed for the program, before the keyboard; plain\n"
             "characters, <Enter> <Esc> <Tab> <BS> <Space> <F1>..<F10>\n"
             "<S-F1>..<S-F10> <Up> <Down> <Left> <Right> <Home> <End>\n"
             "<PgUp> <PgDn> <Ins> <Del> <Wait:MS> (an hour in all at\n"
             "most) <Paste:TEXT>; << for <; @FILE reads a file",
     .take = TakeKeys},
    {.name = "--snap",
     .kind = ValueKind::Path,
     .value_name = "DIR",
     .help = "write every screen to DIR (NNNN.txt or NNNN.png)",
     .take = TakeSnap},
    {.name = "--printer",
     .kind = ValueKind::Path,
     .value_name = "PATH",
     .help = "where printouts go: a device, a file, or |COMMAND",
     .take = TakePrinter},
    {.name = "--pause-clock",
     .kind = ValueKind::Choice,
     .value_name = "CLK",
     .choices = kPauseClockNames,
     .default_value = "real",
     .help = "real (default) or virtual: waits (the pauses between\n"
             "timed reads, <Wait:MS>, the maker's panel, a terminal's\n"
             "fades) take no time; a window's fades keep the screen's\n"
             "pace; keys come when typed, and the reads themselves\n"
             "are still timed on the real clock",
     .take = TakePauseClock},
    {.name = "--json",
     .kind = ValueKind::Path,
     .value_name = "FILE",
     .help = "append each tested drive's results to FILE as one line\n"
             "of JSON (- for standard output)",
     .take = TakeJson},
    {.name = "--hide-serial",
     .help = "the results file shows \"sha256:\" and the first 16 hex\n"
             "digits of the SHA-256 of each drive's serial in its place",
     .take = TakeHideSerial},
    {.name = "--picture",
     .kind = ValueKind::Path,
     .value_name = "FILE",
     .repeatable = true,
     .help = "save the finished graph as FILE: .png (the screen pixel\n"
             "for pixel), .svg (drawn sharp at any size), .pcx or\n"
             ".eps; repeatable",
     .take = TakePicture},
    {.name = "--statistic",
     .kind = ValueKind::Choice,
     .value_name = "STAT",
     .choices = settings::kPassStatisticNames,
     .default_value = "mean",
     .help = "mean (default) or median: how the passes at one block\n"
             "size make its time",
     .take = TakeStatistic,
     .refused_with_map = true},
    {.name = "--order",
     .kind = ValueKind::Choice,
     .value_name = "ORDER",
     .choices = measure::kPassOrderNames,
     .default_value = "block",
     .help = "block (default): all passes of a block size, then the\n"
             "next; sweep: each pass reads every block size once, so\n"
             "a stall falls on one pass of many block sizes",
     .take = TakeOrder,
     .refused_with_map = true},
    {.name = "--precision",
     .kind = ValueKind::Decimal,
     .value_name = "P",
     .minimum = measure::kFewestPrecisionPercent,
     .maximum = measure::kMostPrecisionPercent,
     .help = "measure until every block size's median is known to\n"
             "within P% (0.5-50; its 95% interval), or the budget is\n"
             "spent: median sweeps, at least 6, then the block sizes\n"
             "not yet within it read again; a quicker calibration",
     .take = TakePrecision,
     .finish = FinishPrecision,
     .refused_with_map = true},
    {.name = "--budget",
     .kind = ValueKind::Integer,
     .value_name = "SECONDS",
     .minimum = 1,
     .maximum = measure::kLongestBudgetS,
     .default_value = "600",
     .help = "with --precision: the seconds each drive's sweeps may\n"
             "take, 1-86400; 600 (default)",
     .take = TakeBudget,
     .finish = FinishBudget,
     .refused_with_map = true},
    {.name = "--passes",
     .kind = ValueKind::Integer,
     .value_name = "N",
     .minimum = 1,
     .maximum = kMaxRunPasses,
     .help = "N passes (1-99) at each block size for every drive,\n"
             "in place of the menu's and the command line's",
.take = TakePasses,
     .refused_with_map = true},
    {.name = "--intervals",
     .help = "draw each block size's 95% interval of the median (from\n"
             "6 passes) as a short vertical line at its point",
     .take = TakeIntervals,
     .refused_with_map = true},
    {.name = "--compare",
     .kind = ValueKind::Path,
     .value_name = "FILE",
     .repeatable = true,
     .help = "compare recorded drives, each with the first, band by\n"
             "band, and exit (no drive is opened): every drive line\n"
             "of a results file (FILE:N its Nth) or every test of a\n"
             "log (LOG:C the test of code C); repeatable",
     .take = TakeCompare,
     .refused_with_map = true},
    {.name = "--tolerance",
     .kind = ValueKind::Decimal,
     .value_name = "PERCENT",
     .minimum = 0.1,
     .maximum = 50,
     .default_value = "5",
     .help = "0.1 to 50, 5 (default): with --compare, a band is the\n"
             "same when its rate's 95% interval lies within PERCENT\n"
             "of the first's",
     .take = TakeTolerance},
    {.name = "--map",
     .kind = ValueKind::Choice,
     .value_name = "HOW",
     .choices = kMapKindNames,
     .help = "map the whole drive, zone by zone, in place of the test:\n"
             "sample (4 reads of the map block a zone) or full (every\n"
             "byte); finds slow regions and unreadable sectors",
     .take = TakeMap},
    {.name = "--zones",
     .kind = ValueKind::Integer,
     .value_name = "N",
     .minimum = 1,
     .maximum = kMaxMapZones,
     .help = "N zones of the map (default: zones of at least 1 MiB,\n"
             "at most 1000)",
     .take = TakeZones},
    {.name = "--map-block",
     .kind = ValueKind::Text,
     .value_name = "SIZE",
     .help = "the size of every read of the map, 512 to 64M (K and M\n"
             "are 1024 and 1024 * 1024; default 1M), rounded to the\n"
             "drive's sector",
     .take = TakeMapBlock},
    {.name = "--help", .help = "this text", .take = TakeHelp},
    {.name = "--version", .help = "the version", .take = TakeVersion},
};

// The --map row's place in the table.
size_t MapRow() {
  // The row is found by its handler, so renaming the option carries over into the refusal
  // messages. The loop has no end test: the table must hold a row with TakeMap.
  size_t i = 0;
  while (kOptionTable[i].take != TakeMap) ++i;
  return i;
}

// A map reads each place once: the options of passes and of what is made
// of them (the rows that say so), and the DOS line's "*", have nothing to
// act on.
std::string MapRefusal(const std::vector<std::string>& arguments, const std::vector<std::string>& tail) {
  // Walks the arguments a second time by the rules of ReadOptions, which must have succeeded
  // first. The two have to agree on what is an option and what is a value, so a change in one
  // belongs in the other.
  for (size_t i = 0; i < arguments.size() && arguments[i] != "--"; ++i) {
    const std::string& word = arguments[i];
    if (!word.starts_with("--")) continue;
    const size_t equals = word.find('=');
    const OptionRow* row = FindOption(kOptionTable, word.substr(0, equals));
    if (row == nullptr) continue;
    // The first excluded option in the order typed is the one named in the message. A new option
    // joins this check through its row's refused_with_map.
    if (row->refused_with_map)
      return std::string(kOptionTable[MapRow()].name) + " cannot be used with " + std::string(row->name) +
             ": a map reads each place of the drive once";
    // Steps over a value given as the next word. Without this, a file named "--passes" after
    // --json would be taken for the option and refused.
    if (row->kind != ValueKind::None && equals == std::string::npos) ++i;   // its value
  }
  // Words that begin with a slash or a hyphen are left alone, since a comment such as "/C:a*b" may
  // hold a star. A star in another word, as in "+*", is refused.
  for (const std::string& word : tail)
    if (!word.starts_with('/') && !word.starts_with('-') && word.find('*') != std::string::npos)
      return std::string(kOptionTable[MapRow()].name) +
             " cannot be used with * (every pass plotted): a map reads each place of the drive once";
  return "";
}

}  // namespace

// Reads digits with an optional K, M or G in either case, so "4096" gives 4096 and "1m" gives
// 1048576. A sign, a blank or a fraction makes it fail, and bytes is then left as it was.
bool ReadByteSize(std::string_view text, uint64_t& bytes) {
  uint64_t unit = 1;
  if (!text.empty()) {
    switch (std::toupper(static_cast<unsigned char>(text.back()))) {
      case 'K': unit = 1ull << 10; break;
      case 'M': unit = 1ull << 20; break;
      case 'G': unit = 1ull << 30; break;
      default: break;
    }
    // Only a known unit letter is removed. Another letter, as in "5X", stays in the text and fails
    // the digit check.
    if (unit != 1) text.remove_suffix(1);
  }
  // A bare "K" is empty by now and is refused like an empty text.
  if (text.empty() || text.size() > 12) return false;
  uint64_t number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<uint64_t>(c - '0');
  }
  bytes = number * unit;
  return true;
}

// The span views the table itself, which lives as long as the program, so callers may keep it.
OptionRows OptionTable() { return kOptionTable; }

OptionsParse ParseOptions(const std::vector<std::string>& arguments) {
  OptionsParse result;
  PlatformOptions& o = result.options;
  std::vector<std::string> tail;
  // After an error the result also carries the options taken up to that point, so a caller should
  // look at the error first.
  if (result.error = ReadOptions(kOptionTable, arguments, o, tail); !result.error.empty()) return result;
  // Checked once everything is read, so it makes no difference whether --map stands before or
  // after an option it excludes.
  if (o.map) {
    if (result.error = MapRefusal(arguments, tail); !result.error.empty()) return result;
  }
  for (const std::string& word : tail) {
    // Words are joined by one blank each, whatever spacing was typed: "/C9" and "Y" become "/C9
    // Y", 5 characters long.
    if (!o.command_tail.empty()) o.command_tail += ' ';
    o.command_tail += word;
  }
  // The length includes the joining blanks but no options, so long file names in options do not
  // count towards the limit.
  if (o.command_tail.size() > kMaxCommandTail)
    result.error = "the command line is " + std::to_string(o.command_tail.size()) +
                   " characters long; DOS takes at most 127";
  return result;
}

std::string UsageText() {
  // Only the option list comes from the table. The text around it, with the DOS words and the exit
  // codes, is written by hand and must be changed along with the behaviour it describes.
  return R"(Usage: ratebox [OPTIONS] [/L[P][:COMMENT]]... [Y|N] [M] [+] [*]

Ratebox measures how fast a drive delivers data: it reads the drive below the
file system at every block size from 1 to 127 sectors, draws the rate curve,
and logs the test.

Options (they may stand anywhere before a bare "--"; a value follows "=" or
stands as the next word, as in --json=out.json or --json out.json):
)" + OptionsHelp(kOptionTable) +
         R"(  --                 ends the options

The DOS-style command line, the words that are not options:
  /C9:MD-123_with_cache   test drive C: with 9 passes (0-9; default 5) and a
                          comment (no blanks unless quoted; _ shows as blank)
  /D /C                   several drives, tested in alphabetical order
  -h or /h                test drive H: (DOS-style); the usage is --help
  /?                      the help pages
  Y  log to ratebox.log   N  no log   M  sequential reads
  +  one unattended test (drive C: when no drive is named)
  *  plot every single pass

Exit status: 0 when the run or the comparison ends well (with --compare:
every band of every record the same or faster); 1 on an error (a file that
cannot be read or compared among them); 3 when --compare finds a band
slower; 4 when it finds none slower and a band undecided.

Rates are in KB/s of 1000 bytes a second (a byte per millisecond): the
graph, the log, the summary line of an unattended run and the JSON alike.
)";
}

}  // namespace app
