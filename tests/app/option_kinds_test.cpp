// The kinds of value a row of the options' table may take, read and
// refused the same for every option of a kind, and the usage's layout of a
// row; on a table of the test's own, shaped as the options still to come.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/option_table.h"
#include "app/platform_options.h"

namespace {

using app::OptionRow;
using app::OptionValue;
using app::ValueKind;

constexpr std::string_view kWays[] = {"near", "far", "wide"};

std::string TakeNothing(std::string_view, const OptionValue&, app::PlatformOptions&) { return ""; }
// The test's rows keep what they took in fields of the record they do not
// mean: a number as the passes, a file as one more picture.
std::string TakeCount(std::string_view, const OptionValue& value, app::PlatformOptions& options) {
  options.passes = static_cast<int>(value.integer);
  return "";
}
std::string TakeFile(std::string_view name, const OptionValue& value, app::PlatformOptions& options) {
  if (value.text.empty()) return std::string(name) + " wants a file";
  options.pictures.push_back(value.text);
  return "";
}
std::string TakeFlag(std::string_view, const OptionValue&, app::PlatformOptions& options) {
  options.list_drives = true;
  return "";
}

const OptionRow kRows[] = {
    {.name = "--count", .kind = ValueKind::Integer, .value_name = "N", .minimum = 1, .maximum = 64, .help = "how many", .take = TakeCount},
    {.name = "--share", .kind = ValueKind::Decimal, .value_name = "P", .minimum = 0.5, .maximum = 50, .help = "a share", .take = TakeNothing},
    {.name = "--offset", .kind = ValueKind::Decimal, .value_name = "D", .minimum = -10, .maximum = 10, .help = "either side", .take = TakeNothing},
    {.name = "--way", .kind = ValueKind::Choice, .value_name = "WAY", .choices = kWays, .default_value = "near", .help = "near (default), far or wide", .take = TakeNothing},
    {.name = "--file", .kind = ValueKind::Path, .value_name = "FILE", .repeatable = true, .help = "a file; repeatable", .take = TakeFile},
    {.name = "--flag", .help = "a flag", .take = TakeFlag},
};

TEST(OptionKinds, EachKindReadsItsValuesAndRefusesOthersWithTheSameWords) {
  struct Case {
    const char* option;
    const char* text;
    const char* error;  // "": read
    double number;      // a number read
    size_t choice;      // a choice read
  };
  const Case cases[] = {
      {"--count", "1", "", 1, 0},
      {"--count", "64", "", 64, 0},
      {"--count", "007", "", 7, 0},
      {"--count", "0", "--count wants a number from 1 to 64 (not \"0\")", 0, 0},
      {"--count", "65", "--count wants a number from 1 to 64 (not \"65\")", 0, 0},
      {"--count", "-1", "--count wants a number from 1 to 64 (not \"-1\")", 0, 0},
      {"--count", "1.5", "--count wants a number from 1 to 64 (not \"1.5\")", 0, 0},
      {"--count", "", "--count wants a number from 1 to 64 (not \"\")", 0, 0},
      {"--count", "1e1", "--count wants a number from 1 to 64 (not \"1e1\")", 0, 0},
      {"--count", "99999999999999999999", "--count wants a number from 1 to 64 (not \"99999999999999999999\")", 0, 0},
      {"--share", "0.5", "", 0.5, 0},
      {"--share", "12.25", "", 12.25, 0},
      {"--share", "50", "", 50, 0},
      {"--share", "50.01", "--share wants a number from 0.5 to 50 (not \"50.01\")", 0, 0},
      {"--share", ".5", "--share wants a number from 0.5 to 50 (not \".5\")", 0, 0},
      {"--share", "1.2.3", "--share wants a number from 0.5 to 50 (not \"1.2.3\")", 0, 0},
      {"--share", "nan", "--share wants a number from 0.5 to 50 (not \"nan\")", 0, 0},
      {"--share", "-1", "--share wants a number from 0.5 to 50 (not \"-1\")", 0, 0},
      {"--offset", "-2.5", "", -2.5, 0},
      {"--offset", "-10.5", "--offset wants a number from -10 to 10 (not \"-10.5\")", 0, 0},
      {"--way", "far", "", 0, 1},
      {"--way", "wide", "", 0, 2},
      {"--way", "Far", "--way is one of near, far, wide (not \"Far\")", 0, 0},
      {"--way", "", "--way is one of near, far, wide (not \"\")", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + "=" + c.text);
    const OptionRow* row = app::FindOption(kRows, c.option);
    ASSERT_NE(row, nullptr);
    OptionValue value;
    EXPECT_EQ(app::ReadOptionValue(*row, c.text, value), c.error);
    if (*c.error != '\0') continue;
    EXPECT_EQ(value.text, c.text);
    if (row->kind == ValueKind::Choice) {
      EXPECT_EQ(value.choice, c.choice);
    } else {
      EXPECT_DOUBLE_EQ(value.decimal, c.number);
    }
    if (row->kind == ValueKind::Integer) {
      EXPECT_EQ(value.integer, static_cast<int64_t>(c.number));
    }
  }
  // Two choices read as "a or b".
  constexpr std::string_view kTwo[] = {"on", "off"};
  const OptionRow two{.name = "--two", .kind = ValueKind::Choice, .choices = kTwo};
  OptionValue value;
  EXPECT_EQ(app::ReadOptionValue(two, "maybe", value), "--two is on or off (not \"maybe\")");
}

TEST(OptionKinds, TheArgumentsAreReadThroughTheRows) {
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
    std::vector<std::string> files;
    int count;
    std::vector<std::string> tail;
  };
  const Case cases[] = {
      {{"--file=a", "x", "--file", "b", "--count=3"}, "", {"a", "b"}, 3, {"x"}},  // repeated: each kept
      {{"--count=3", "--count", "5"}, "", {}, 5, {}},                              // not repeated: the last
      {{"/c", "--", "--file=a", "--count"}, "", {}, 0, {"/c", "--file=a", "--count"}},
      {{"--file", "--"}, "", {"--"}, 0, {}},  // a value is the next word, whatever it is
      {{"--count"}, "--count wants a value, as --count=VALUE or --count VALUE", {}, 0, {}},
      {{"--flag=yes"}, "unknown option --flag=yes (see --help)", {}, 0, {}},
      {{"--nothing"}, "unknown option --nothing (see --help)", {}, 0, {}},
      {{"--file="}, "--file wants a file", {}, 0, {}},
      {{"--count=0"}, "--count wants a number from 1 to 64 (not \"0\")", {}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    app::PlatformOptions options;
    std::vector<std::string> tail;
    EXPECT_EQ(app::ReadOptions(kRows, c.arguments, options, tail), c.error);
    if (*c.error != '\0') continue;
    EXPECT_EQ(options.pictures, c.files);
    EXPECT_EQ(options.passes, c.count);
    EXPECT_EQ(tail, c.tail);
  }
  app::PlatformOptions options;
  std::vector<std::string> tail;
  EXPECT_EQ(app::ReadOptions(kRows, {"--flag"}, options, tail), "");
  EXPECT_TRUE(options.list_drives);
}

// A row's usage: its form, its text from the column every row shares, a
// form too long for the column on a line of its own, and a second form of
// the same option.
TEST(OptionKinds, TheUsageSetsEachRowInTheColumns) {
  const OptionRow rows[] = {
      {.name = "--count", .kind = ValueKind::Integer, .value_name = "N", .help = "how many,\nat most 64"},
      {.name = "--tolerance", .kind = ValueKind::Decimal, .value_name = "PERCENT", .help = "how far apart"},
      {.name = "--map", .kind = ValueKind::Choice, .value_name = "sample|full", .help = "read the drive in zones\n=full\tevery sector"},
      {.name = "--hide-serial", .help = "the serial hidden"},
  };
  EXPECT_EQ(app::OptionsHelp(rows),
            "  --count=N          how many,\n"
            "                     at most 64\n"
            "  --tolerance=PERCENT\n"
            "                     how far apart\n"
            "  --map=sample|full  read the drive in zones\n"
            "  --map=full         every sector\n"
            "  --hide-serial      the serial hidden\n");
}

}  // namespace
