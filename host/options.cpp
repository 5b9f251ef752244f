/*
 * Turns the argument words into a PlatformOptions or the first error met. ParseOptions walks the
 * words once: those that begin with two hyphens are options, handed to small parsers that return
 * an empty string when the value is good, and the others are kept for the DOS command tail. Drives
 * without a letter get theirs only after that walk, when the letters named outright are known, and
 * the tail is joined and measured last. A key script file is read during the walk itself, so its
 * failure is reported like a bad option.
 */
#include "host/options.h"

#include <fcntl.h>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <fstream>

#include "host/output_file.h"

namespace host {

namespace {

// The options that take a value, as "--opt=VALUE" or as "--opt VALUE".
constexpr const char* kValueOptions[] = {"--drive",     "--display", "--keys",  "--snap",   "--printer", "--pause-clock",
                                         "--json",      "--statistic", "--order", "--passes", "--picture"};

// Decides in ParseOptions both whether an equals sign splits a word and whether the next argument
// belongs to the option. A new option with a value must be in the list above as well as in the
// chain there; otherwise "--name=x" stays one word and ends as an unknown option.
bool TakesValue(const std::string& name) {
  for (const char* option : kValueOptions)
    if (name == option) return true;
  return false;
}

// One option as read from the arguments: its name and, when it takes one,
// its value from after the "=" or from the next argument.
struct ReadOption {
  std::string name;
  std::string value;
};

// Leaves value untouched when the name differs, so that the chain in ParseOptions can try one
// option after another.
bool TakeValue(const ReadOption& option, const std::string& name, std::string& value) {
  if (option.name != name) return false;
  value = option.value;
  return true;
}

std::string ParseDrive(const std::string& value, DriveOption& drive) {
  // "C:disk.img" is lettered, "ab:c" is a path, since its second character is no colon. The cast
  // matters: isalpha is undefined for negative char values.
  const bool lettered = value.size() >= 2 && value[1] == ':' && std::isalpha(static_cast<unsigned char>(value[0]));
  // A lone letter is a letter whose colon and path were forgotten.
  if (!lettered) {
    if (value.empty() || (value.size() == 1 && std::isalpha(static_cast<unsigned char>(value[0])))) return "--drive wants a path, or a letter, a colon and a path, as in --drive=C:disk.img";
    drive.letter_given = false;
    drive.path = value;
    return "";
  }
  // "C:" alone is two characters long and leaves no path.
  if (value.size() < 3) return "--drive wants a path after the letter, as in --drive=C:disk.img";
  // Upper case, so that "c:" and "C:" meet as the same letter in the check for drives named twice.
  // letter_given keeps its default of true.
  drive.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
  drive.path = value.substr(2);
  return "";
}

// Drives named without a letter take the free letters from C: in the order
// given, after every letter named outright is taken.
std::string LetterUnnamedDrives(std::vector<DriveOption>& drives) {
  // Two passes over the drives: the first collects the letters named outright, the second hands
  // out the rest. For a.img, D:b.img and c.img, a.img gets C, D is skipped as taken, and c.img
  // gets E. The candidate letter only moves forward and starts at C, so A and B go to a drive only
  // when named.
  std::string taken;
  for (const DriveOption& drive : drives)
    if (drive.letter_given) taken += drive.letter;
  char next = 'C';
  for (DriveOption& drive : drives) {
    if (drive.letter_given) continue;
    while (next <= 'Z' && taken.find(next) != std::string::npos) ++next;
    if (next > 'Z') return "--drive=" + drive.path + ": no drive letter is left for it";
    drive.letter = next;
    taken += next;
  }
  return "";
}

// Names are matched exactly, in lower case; on a mismatch kind keeps its earlier value.
std::string ParseDisplay(const std::string& value, DisplayKind& kind) {
  if (value == "auto") kind = DisplayKind::Auto;
  else if (value == "window") kind = DisplayKind::Window;
  else if (value == "terminal") kind = DisplayKind::Terminal;
  else if (value == "headless") kind = DisplayKind::Headless;
  else return "--display is one of auto, window, terminal, headless (not \"" + value + "\")";
  return "";
}

std::string ParsePauseClock(const std::string& value, clock::PauseClock& pause_clock) {
  if (value == "real") pause_clock = clock::PauseClock::Real;
  else if (value == "virtual") pause_clock = clock::PauseClock::Virtual;
  else return "--pause-clock is real or virtual (not \"" + value + "\")";
  return "";
}

std::string ParseStatistic(const std::string& value, PassStatistic& statistic) {
  if (value == "mean") statistic = PassStatistic::Mean;
  else if (value == "median") statistic = PassStatistic::Median;
  else return "--statistic is mean or median (not \"" + value + "\")";
  return "";
}

std::string ParsePasses(const std::string& value, int& passes) {
  const std::string wanted = "--passes wants a number from 1 to " + std::to_string(kMaxRunPasses);
  // The length limit is what holds the number to 99 and keeps stoi from overflowing; there is no
  // other upper check. A larger kMaxRunPasses would need a change here too. "07" passes as 7,
  // "007" is refused.
  if (value.empty() || value.size() > 2) return wanted + " (not \"" + value + "\")";
  for (const char c : value)
    if (!std::isdigit(static_cast<unsigned char>(c))) return wanted + " (not \"" + value + "\")";
  passes = std::stoi(value);
  // "0" and "00" get as far as this line and are refused, because a passes value of 0 in
  // PlatformOptions means each drive's own count.
  return passes >= 1 ? "" : wanted + " (not \"" + value + "\")";
}

// A picture file's format is named by its extension; the file itself is
// checked as the results file is, before anything runs.
std::string PictureProblem(const std::string& path) {
  if (path.empty()) return "--picture wants a file ending in .png, .svg, .pcx or .eps";
  if (PictureFormatOf(path) == PictureFormat::None)
    return "--picture=" + path + ": the name must end in .png, .svg, .pcx or .eps";
  if (const std::string problem = output_file::TargetProblem(path); !problem.empty())
    return "--picture=" + path + ": " + problem;
  return "";
}

// A key script is a plain file of at most kMaxKeyScriptBytes: a pipe or a
// device could hold the start-up for ever or feed it without end.
constexpr size_t kMaxKeyScriptBytes = size_t(1) << 20;

// Fills keys with the file's text and returns an empty string, or returns the reason it failed.
// After a failed read keys may hold the part read so far, so a caller must look at the returned
// text first.
std::string ReadKeysFile(const std::string& path, std::string& keys) {
  // Without O_NONBLOCK, opening a pipe that has no writer would wait here and never reach the type
  // check.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "cannot read the key script file " + path + ": " + std::strerror(errno);
  struct stat st {};
  std::string problem;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    problem = "the key script file " + path + " is not a plain file (a pipe, a device or a folder)";
  else if (size_t(st.st_size) > kMaxKeyScriptBytes)
    problem = "the key script file " + path + " is more than 1 MiB";
  keys.clear();
  char buffer[65536];
  // A problem found by the checks above skips the loop, yet the close after it is still reached.
  while (problem.empty()) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    // A signal that interrupts the read is no failure: the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) problem = "cannot read the key script file " + path + ": " + std::strerror(errno);
    if (got <= 0) break;
    keys.append(buffer, size_t(got));
    // The size from fstat may be out of date if the file grows, so the bytes are counted as they
    // come. Exactly 1048576 bytes pass; a growing file is stopped at 1048576 + 65536 at the
    // latest.
    if (keys.size() > kMaxKeyScriptBytes) problem = "the key script file " + path + " is more than 1 MiB";
  }
  ::close(fd);
  if (!problem.empty()) return problem;
  // A script file's final line end is not a key.
  while (!keys.empty() && (keys.back() == '\n' || keys.back() == '\r')) keys.pop_back();
  return "";
}
}  // namespace

PictureFormat PictureFormatOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  // A slash after the last dot means the dot belongs to a folder: "out.d/graph" has no extension.
  // A name that ends in a dot has an empty one and falls through to None below.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return PictureFormat::None;
  std::string extension = path.substr(dot + 1);
  // Lowered first, so "GRAPH.PNG" counts as png.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "png") return PictureFormat::Png;
  if (extension == "svg") return PictureFormat::Svg;
  if (extension == "pcx") return PictureFormat::Pcx;
  if (extension == "eps") return PictureFormat::Eps;
  return PictureFormat::None;
}

// Stops at the first error and returns with the options filled only in part, so error must be
// looked at before options is used. When an option with a single value is repeated the last one
// wins, while drives and pictures add up.
OptionsParse ParseOptions(const std::vector<std::string>& arguments) {
  OptionsParse result;
  PlatformOptions& o = result.options;
  std::vector<std::string> tail;
  // Declared outside the loop because it is needed afterwards: it then stands at the first word
  // past a bare "--", or at the end when there was none.
  size_t i = 0;
  for (; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    std::string value, error;
    if (a == "--") {
      ++i;
      break;
    }
    // No DOS switch begins with two hyphens, so the options may stand
    // anywhere among the DOS words.
    if (a.rfind("--", 0) != 0) {
      // A single hyphen is not enough to make an option, so "-h" lands here.
      tail.push_back(a);
      continue;
    }
    ReadOption option{a, ""};
    // The first equals sign splits, so "--json=a=b" has the value "a=b". A word such as "--help=x"
    // is not split, since --help takes no value, and is reported as unknown.
    if (const size_t equals = a.find('='); equals != std::string::npos && TakesValue(a.substr(0, equals))) {
      option = {a.substr(0, equals), a.substr(equals + 1)};
    } else if (TakesValue(a)) {
      if (i + 1 >= arguments.size()) {
        result.error = a + " wants a value, as " + a + "=VALUE or " + a + " VALUE";
        return result;
      }
      // Takes the next word whatever it looks like and steps past it: after "--keys", even
      // "--help" or "--" is the value.
      option.value = arguments[++i];
    }
    if (TakeValue(option, "--drive", value)) {
      DriveOption drive;
      error = ParseDrive(value, drive);
      // Only letters named outright are compared. A drive without one still carries the default C,
      // which letter_given keeps from clashing with a real C:.
      for (const DriveOption& known : o.drives)
        if (error.empty() && drive.letter_given && known.letter_given && known.letter == drive.letter)
          error = std::string("drive ") + drive.letter + ": is named twice";
      o.drives.push_back(drive);
    } else if (a == "--list-drives") {
      o.list_drives = true;
    } else if (TakeValue(option, "--display", value)) {
      error = ParseDisplay(value, o.display);
    } else if (TakeValue(option, "--keys", value)) {
      o.keys_given = true;
      // An "@" counts only in first place; elsewhere it is part of the script.
      if (!value.empty() && value[0] == '@') error = ReadKeysFile(value.substr(1), o.keys);
      else o.keys = value;
    } else if (TakeValue(option, "--snap", value)) {
      if (value.empty()) error = "--snap wants a folder";
      o.snap_directory = value;
    } else if (TakeValue(option, "--printer", value)) {
      if (value.empty()) error = "--printer wants a device, a file or |COMMAND";
      o.printer = value;
    } else if (TakeValue(option, "--pause-clock", value)) {
      error = ParsePauseClock(value, o.pause_clock);
    } else if (TakeValue(option, "--json", value)) {
      if (value.empty()) error = "--json wants a file, or - for standard output";
      else if (const std::string problem = output_file::TargetProblem(value); !problem.empty())
        error = "--json: " + problem;
      o.json_file = value;
    } else if (TakeValue(option, "--statistic", value)) {
      error = ParseStatistic(value, o.statistic);
    } else if (TakeValue(option, "--order", value)) {
      if (value == "block") o.order = PassOrder::Block;
      else if (value == "sweep") o.order = PassOrder::Sweep;
      else error = "--order is block or sweep (not \"" + value + "\")";
    } else if (TakeValue(option, "--passes", value)) {
      error = ParsePasses(value, o.passes);
    } else if (TakeValue(option, "--picture", value)) {
      error = PictureProblem(value);
      o.pictures.push_back(value);
    } else if (a == "--help") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else {
      error = "unknown option " + a + " (see --help)";
    }
    // One check serves the whole chain: a branch only has to set error.
    if (!error.empty()) {
      result.error = error;
      return result;
    }
  }
  // Has to wait for the end of the loop, as a later word may still name C: outright.
  if (result.error = LetterUnnamedDrives(o.drives); !result.error.empty()) return result;
  // The words after "--" join unexamined, behind the earlier ones: "/C -- --x" gives the tail "/C
  // --x".
  tail.insert(tail.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
  for (const std::string& word : tail) {
    // The blank goes between words only: "/C9" and "Y" make "/C9 Y", five characters, and the
    // blanks count towards the limit below.
    if (!o.command_tail.empty()) o.command_tail += ' ';
    o.command_tail += word;
  }
  // 127 characters pass, 128 are refused. The tail is not cut to fit; it stays whole in the
  // options beside the error.
  if (o.command_tail.size() > kMaxCommandTail)
    result.error = "the command line is " + std::to_string(o.command_tail.size()) +
                   " characters long; DOS takes at most 127";
  return result;
}

std::string UsageText() {
  // A raw literal, so blanks and line breaks are printed as they stand here. A closing parenthesis
  // directly followed by a double quote would end it early.
  return R"(Usage: ratebox [OPTIONS] [/L[P][:COMMENT]]... [Y|N] [M] [+] [*]

Ratebox measures how fast a drive delivers data: it reads the drive below the
file system at every block size from 1 to 127 sectors, draws the rate curve,
and logs the test.

Options (they may stand anywhere before a bare "--"; a value follows "=" or
stands as the next word, as in --json=out.json or --json out.json):
  --drive=L:PATH     drive letter L is the block device or image file PATH;
                     repeatable; when given, only the letters named exist
  --drive=PATH       the same on the next free letter from C:
  --list-drives      print the drive table and exit
  --display=MODE     auto (default), window, terminal or headless
  --keys=SCRIPT      keys typed for the program, before the keyboard; plain
                     characters, <Enter> <Esc> <Tab> <BS> <Space> <F1>..<F10>
                     <S-F1>..<S-F10> <Up> <Down> <Left> <Right> <Home> <End>
                     <PgUp> <PgDn> <Ins> <Del> <Wait:MS> (an hour in all at
                     most) <Paste:TEXT>; << for <; @FILE reads a file
  --snap=DIR         write every screen to DIR (NNNN.txt or NNNN.png)
  --printer=PATH     where printouts go: a device, a file, or |COMMAND
  --pause-clock=CLK  real (default) or virtual: waits (the pauses between
                     timed reads, <Wait:MS>, a terminal's or window's fades
                     and panels) take no time; keys come when typed, and the
                     reads themselves are still timed on the real clock
  --json=FILE        append each tested drive's results to FILE as one line
                     of JSON (- for standard output)
  --picture=FILE     save the finished graph as FILE: .png (the screen pixel
                     for pixel), .svg (drawn sharp at any size), .pcx or
                     .eps; repeatable
  --statistic=STAT   mean (default) or median: how the passes at one block
                     size make its time
  --order=ORDER      block (default): all passes of a block size, then the
                     next; sweep: each pass reads every block size once, so
                     a stall falls on one pass of many block sizes
  --passes=N         N passes (1-99) at each block size for every drive,
                     in place of the menu's and the command line's
  --help, --version  this text / the version
  --                 ends the options

The DOS-style command line, the words that are not options:
  /C9:MD-123_with_cache   test drive C: with 9 passes (0-9; default 5) and a
                          comment (no blanks unless quoted; _ shows as blank)
  /D /C                   several drives, tested in alphabetical order
  -h or /h                test drive H: (DOS-style); the usage is --help
  /?                      the help pages
  Y  log to ratebox.log   N  no log   M  sequential reads
  +  one unattended test (drive C: when no drive is named)
  *  plot every single pass
)";
}


}  // namespace host
