#pragma once
// The Linux-style options as one table: each row names its option once,
// with the kind of its value, the values it takes, its default, its lines
// of the usage text and the handler that takes it into the options record.
// The reading of the arguments, the checks every value of a kind gets, and
// the usage text's list of options are made from the rows; a test holds the
// man page, the completion and the README to them.
//
// A new option is one row of the table (app/platform_options.cpp) and its
// handler.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct PlatformOptions;

enum class ValueKind : uint8_t {
  None,     // a flag, no value: --list-drives
  Choice,   // one of the row's names: --display=headless
  Integer,  // a whole number from the row's minimum to its maximum: --passes=15
  Decimal,  // a number, a fraction allowed, in the row's range
  Path,     // a file, a folder, a device or a command: --json=FILE
  Text,     // any text, read by the handler: --keys=SCRIPT
};

// A value as its kind has read it.
struct OptionValue {
  std::string text;       // as given
  size_t choice = 0;      // Choice: the index of the name given
  int64_t integer = 0;    // Integer
  double decimal = 0.0;   // Decimal
};

struct OptionRow {
  std::string_view name{};                     // with its two hyphens
  ValueKind kind = ValueKind::None;
  std::string_view value_name{};               // in the usage: --passes=N
  std::span<const std::string_view> choices{}; // Choice: the names, in the order of the type they stand for
  double minimum = 0.0;                       // Integer and Decimal
  double maximum = 0.0;
  std::string_view default_value{};            // empty: none, or none that is a value
  bool repeatable = false;                    // each use adds one more (--drive, --picture)
  // The usage text's lines beside the option, one "\n" between each. A
  // line "=FORM\tTEXT" starts another form of the option, the name
  // followed by =FORM.
  std::string_view help{};
  // Takes a value the kind has checked into the record. The error, made
  // with the option's name, or empty when taken.
  std::string (*take)(std::string_view name, const OptionValue& value, PlatformOptions& options) = nullptr;
  // Checks that need every argument read, called once after them all for
  // an option that was given.
  std::string (*finish)(std::string_view name, PlatformOptions& options) = nullptr;
  // A map reads each place of the drive once: --map given with this option
  // is refused at start-up.
  bool refused_with_map = false;
};

using OptionRows = std::span<const OptionRow>;

// The row of an option's name, or none.
const OptionRow* FindOption(OptionRows rows, std::string_view name);

// Reads text as a value of the row's kind into value; the error (naming
// the option and what it takes), or empty.
std::string ReadOptionValue(const OptionRow& row, std::string_view text, OptionValue& value);

// Takes the options out of the arguments (wherever they stand before a
// bare "--") into options; the other words, in order, go to tail. The
// first error, or empty.
std::string ReadOptions(OptionRows rows, const std::vector<std::string>& arguments, PlatformOptions& options,
                        std::vector<std::string>& tail);

// The usage text's list of the options, a row's lines beside its usage.
std::string OptionsHelp(OptionRows rows);

}  // namespace app
