/*
 * Checks how command-line arguments become platform options, a command tail and an error text, and
 * how the options then shape the plan of a run. Most tests pass ParseOptions a list of arguments
 * and look at the error first: an empty one means the arguments were taken, and only then are the
 * options compared. The tests of precision and of hidden serials go on to PlanOfRun, which joins
 * the options with the menu's settings. Tests of file targets use real files in a temporary
 * folder, and parses that could wait without end run in a child process.
 */
#include "app/picture_outputs.h"
#include "app/platform_options.h"
#include "app/run_sequence.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/limited_child.h"
#include "tests/support/run_program.h"

namespace {

using app::ParseOptions;

// Options and other arguments are mixed on purpose. What is not an option joins the tail in its
// original order with one blank between, "--" itself is dropped, and "--drive=x" after it is plain
// text.
TEST(PlatformOptions, OptionsAreTakenWhereverTheyStandAndTheRestIsTheTail) {
  const auto parse = ParseOptions({"--drive=c:disk.img", "/c9:abc", "--drive=D:/dev/sdb", "--display=headless",
                                   "--snap=out", "y", "--pause-clock=virtual", "--", "--drive=x"});
  ASSERT_EQ(parse.error, "");
  ASSERT_EQ(parse.options.drives.size(), 2u);
  // The letter was given as a lower-case c; drive letters are stored in upper case.
  EXPECT_EQ(parse.options.drives[0].letter, 'C');
  EXPECT_EQ(parse.options.drives[0].path, "disk.img");
  EXPECT_EQ(parse.options.drives[1].path, "/dev/sdb");
  EXPECT_EQ(parse.options.display, frontend::DisplayKind::Headless);
  EXPECT_EQ(parse.options.snap_directory, "out");
  EXPECT_EQ(parse.options.pause_clock, host::clock::PauseClock::Virtual);
  EXPECT_EQ(parse.options.command_tail, "/c9:abc y --drive=x");
}

TEST(PlatformOptions, DoubleDashEndsTheOptions) {
  const auto parse = ParseOptions({"--keys=<Esc>", "--", "--help"});
  ASSERT_EQ(parse.error, "");
  // The "--help" stands after "--", so it must land in the tail and leave the flag unset.
  EXPECT_FALSE(parse.options.help);
  EXPECT_EQ(parse.options.keys, "<Esc>");
  EXPECT_EQ(parse.options.pause_clock, host::clock::PauseClock::Real);  // the default
  EXPECT_EQ(parse.options.command_tail, "--help");
}

TEST(PlatformOptions, TailOf127CharactersIsTakenAnd128IsRefused) {
  EXPECT_EQ(ParseOptions({std::string(127, 'a')}).error, "");
  // The limit is on the joined tail and not on a single argument: 64 + 1 blank + 63 makes 128.
  EXPECT_NE(ParseOptions({std::string(64, 'a'), std::string(63, 'b')}).error, "");  // 128 with the blank
}

TEST(PlatformOptions, BadOptionsAreClearErrors) {
  // Each argument is parsed alone, so its error cannot come from another. Values are
  // case-sensitive ("Sweep" is refused), a picture needs a known extension on the file name itself
  // and a folder that exists, and a bare "--order" has no next argument to take as its value.
  for (const char* bad : {"--display=tv", "--drive=C", "--drive=C:", "--drive=", "--nonsense", "--snap=",
                          "--pause-clock=fast", "--pause-clock=", "--statistic=mode", "--statistic=",
                          "--passes=0", "--passes=100", "--passes=", "--passes=1x", "--passes=-5",
                          "--picture=", "--picture=graph.gif", "--picture=graph", "--picture=png.d/graph",
                          "--picture=/no/such/folder/g.png", "--order=", "--order=random", "--order=Sweep",
                          "--order"})
    EXPECT_NE(ParseOptions({bad}).error, "") << bad;
  // Each of these is good alone; together they name drive C twice, as the case of the letter does
  // not count.
  EXPECT_NE(ParseOptions({"--drive=C:a", "--drive=c:b"}).error, "");
}

// Every option that takes a value takes it after "=" or as the next
// argument, and the two forms read the same.
TEST(PlatformOptions, AValueStandsAfterAnEqualsSignOrAsTheNextArgument) {
  // The results file and the pictures need a folder that exists, since their targets are checked
  // while the options are read.
  testsupport::TempDir dir;
  const std::string json = dir / "r.json", picture = dir / "g.svg";
  const std::vector<std::pair<std::string, std::string>> options = {
      {"--drive", "D:disk.img"}, {"--display", "headless"}, {"--keys", "<Esc>"},  {"--snap", "out"},
      {"--printer", "|lp"},      {"--pause-clock", "virtual"}, {"--json", json}, {"--statistic", "median"},
      {"--passes", "12"},        {"--picture", picture},   {"--order", "sweep"}};
  // The same eleven options in both forms, 11 arguments joined and 22 apart, before "/c" is added
  // to each.
  std::vector<std::string> joined, apart;
  for (const auto& [name, value] : options) {
    joined.push_back(name + "=" + value);
    apart.push_back(name);
    apart.push_back(value);
  }
  // An ordinary argument behind the last option shows that an option takes one value and no more:
  // "/c" must still reach the tail.
  joined.push_back("/c");
  apart.push_back("/c");
  for (const auto& arguments : {joined, apart}) {
    const auto parse = ParseOptions(arguments);
    ASSERT_EQ(parse.error, "") << arguments[1];
    const app::PlatformOptions& o = parse.options;
    ASSERT_EQ(o.drives.size(), 1u);
    EXPECT_EQ(o.drives[0].letter, 'D');
    EXPECT_EQ(o.drives[0].path, "disk.img");
    EXPECT_EQ(o.display, frontend::DisplayKind::Headless);
    EXPECT_EQ(o.keys, "<Esc>");
    EXPECT_EQ(o.snap_directory, "out");
    EXPECT_EQ(o.printer, "|lp");
    EXPECT_EQ(o.pause_clock, host::clock::PauseClock::Virtual);
    EXPECT_EQ(o.json_file, json);
    EXPECT_EQ(o.statistic, settings::PassStatistic::Median);
    EXPECT_EQ(o.passes, 12);
    EXPECT_EQ(o.order, measure::PassOrder::Sweep);
    EXPECT_EQ(o.pictures, std::vector<std::string>{picture});
    EXPECT_EQ(o.command_tail, "/c");
  }
  // The next argument is the value whatever it looks like.
  EXPECT_EQ(ParseOptions({"--keys", "--", "y"}).options.keys, "--");
  // The "--" was used up as the value of --keys, so it no longer ends the options, and "y" alone
  // is left for the tail.
  EXPECT_EQ(ParseOptions({"--keys", "--", "y"}).options.command_tail, "y");
  // A flag takes no value: "--help=x" is no option of ours.
  EXPECT_NE(ParseOptions({"--help=x"}).error, "");
  // The name stands last, so there is no argument left to be its value, and the error must say
  // which option wants one.
  for (const auto& [name, value] : options) {
    const std::string error = ParseOptions({"y", name}).error;
    EXPECT_NE(error.find(name + " wants a value"), std::string::npos) << name << ": " << error;
  }
}

TEST(PlatformOptions, ADriveWithoutALetterTakesTheNextFreeOneFromC) {
  struct Case {
    std::vector<std::string> arguments;
    std::string letters;  // the letter of each drive, in the order named
  };
  // Letters given by name are set aside first, wherever they stand: in the third case a.img comes
  // before C:b.img and still gets D. In the fourth, E is taken, so the free letters run C, D, F. A
  // and B are not handed out, as the last case shows.
  const Case cases[] = {
      {{"--drive=a.img"}, "C"},
      {{"--drive=a.img", "--drive", "b.img"}, "CD"},
      {{"--drive=a.img", "--drive=C:b.img", "--drive=/dev/sdc"}, "DCE"},
      {{"--drive=E:e.img", "--drive=c.img", "--drive=d.img", "--drive=f.img"}, "ECDF"},
      {{"--drive=A:floppy.img", "--drive=1:x"}, "AC"},
  };
  for (const Case& c : cases) {
    const auto parse = ParseOptions(c.arguments);
    ASSERT_EQ(parse.error, "") << c.arguments[0];
    std::string letters;
    for (const app::DriveOption& drive : parse.options.drives) letters += drive.letter;
    EXPECT_EQ(letters, c.letters) << c.arguments[0];
  }
  // A digit is no drive letter, so the whole text is the path and nothing is cut off before the
  // colon.
  EXPECT_EQ(ParseOptions({"--drive=1:x"}).options.drives[0].path, "1:x");
  std::vector<std::string> too_many;
  // C to Z are 24 letters, so the 25th drive without a letter finds none.
  for (int k = 0; k < 25; ++k) too_many.push_back("--drive=d" + std::to_string(k) + ".img");
  EXPECT_NE(ParseOptions(too_many).error.find("no drive letter is left"), std::string::npos);
}

TEST(PlatformOptions, PicturesAreTakenInOrderWithTheFormatOfTheirExtension) {
  testsupport::TempDir dir;
  const auto parse = ParseOptions({"--picture=" + (dir / "a.png"), "--picture", dir / "b.SVG",
                                   "--picture=" + (dir / "c.pcx"), "--picture=" + (dir / "d.eps")});
  ASSERT_EQ(parse.error, "");
  // Must hold before the loop below indexes four pictures.
  ASSERT_EQ(parse.options.pictures.size(), 4u);
  const app::PictureFormat formats[] = {app::PictureFormat::Png, app::PictureFormat::Svg,
                                         app::PictureFormat::Pcx, app::PictureFormat::Eps};
  // The extension decides the format whatever its case: "b.SVG" is Svg.
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(app::PictureFormatOf(parse.options.pictures[k]), formats[k]) << k;
  // The dot belongs to the folder, and the file name "graph" has no extension.
  EXPECT_EQ(app::PictureFormatOf("dir.png/graph"), app::PictureFormat::None);
}

TEST(PlatformOptions, StatisticAndPassesAreTaken) {
  const auto defaults = ParseOptions({"/c"});
  EXPECT_EQ(defaults.options.statistic, settings::PassStatistic::Mean);
  // 0 means that no number of passes was asked for; it cannot be typed, since --passes takes 1 to
  // 99.
  EXPECT_EQ(defaults.options.passes, 0);
  struct Case {
    std::vector<std::string> arguments;
    settings::PassStatistic statistic;
    int passes;
  };
  // Both ends of the range are here, 1 and 99, the two options in either order, and "07", which
  // reads as the decimal number 7.
  const Case cases[] = {
      {{"--statistic=median"}, settings::PassStatistic::Median, 0},
      {{"--statistic=mean", "--passes=1"}, settings::PassStatistic::Mean, 1},
      {{"--passes=15", "--statistic=median"}, settings::PassStatistic::Median, 15},
      {{"--passes=99"}, settings::PassStatistic::Mean, 99},
      {{"--passes=07"}, settings::PassStatistic::Mean, 7},
  };
  for (const Case& c : cases) {
    const auto parse = ParseOptions(c.arguments);
    ASSERT_EQ(parse.error, "") << c.arguments[0];
    EXPECT_EQ(parse.options.statistic, c.statistic) << c.arguments[0];
    EXPECT_EQ(parse.options.passes, c.passes) << c.arguments[0];
  }
  EXPECT_NE(ParseOptions({"--passes=100"}).error.find("1 to 99"), std::string::npos);
}

TEST(PlatformOptions, TheOrderOfThePassesIsBlockUnlessSweepIsAsked) {
  EXPECT_EQ(ParseOptions({"/c"}).options.order, measure::PassOrder::Block);
  EXPECT_EQ(ParseOptions({"--order=block"}).options.order, measure::PassOrder::Block);
  EXPECT_EQ(ParseOptions({"--order=sweep", "/c"}).options.order, measure::PassOrder::Sweep);
  // The whole message is compared, so it must name both choices and quote the refused value.
  EXPECT_EQ(ParseOptions({"--order=random"}).error, "--order is block or sweep (not \"random\")");
}

// A precision target takes 0.5 to 50 percent and makes median sweeps: a
// statistic or an order named with other values is refused, wherever it
// stands, and so is a budget without a target.
TEST(PlatformOptions, APrecisionTargetAndItsBudgetAreTakenOrRefused) {
  struct Case {
    std::vector<std::string> arguments;
    std::string error;   // empty: taken
    double percent;
    int budget_s;
  };
  // Both ends of the ranges are taken: 0.5 and 50 percent, and a budget of 86400 seconds. Without
  // --budget it is 600 seconds, even when no target is given. Naming median or sweep beside a
  // target is allowed, because they agree with what the target does anyway.
  const Case cases[] = {
      {{"/c"}, "", 0, 600},
      {{"--precision=2"}, "", 2, 600},
      {{"--precision=0.5", "--budget=30"}, "", 0.5, 30},
      {{"--budget=86400", "--precision=50", "--statistic=median", "--order=sweep"}, "", 50, 86400},
      {{"--precision=0.4"}, "--precision wants a number from 0.5 to 50 (not \"0.4\")", 0, 0},
      {{"--precision=51"}, "--precision wants a number from 0.5 to 50 (not \"51\")", 0, 0},
      {{"--precision=two"}, "--precision wants a number from 0.5 to 50 (not \"two\")", 0, 0},
      {{"--precision=2", "--statistic=mean"},
       "--precision measures the median of passes: it cannot be given with --statistic=mean", 0, 0},
      {{"--order=block", "--precision=2"},
       "--precision makes its passes as sweeps: it cannot be given with --order=block", 0, 0},
      {{"--budget=60"}, "--budget is the time a precision target may take: give it with --precision=P", 0, 0},
      {{"--precision=2", "--budget=0"}, "--budget wants a number from 1 to 86400 (not \"0\")", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0]);
    const auto parse = ParseOptions(c.arguments);
    EXPECT_EQ(parse.error, c.error);
    // For refused arguments the percent and budget in the table are only fillers, so they are not
    // compared.
    if (!c.error.empty()) continue;
    EXPECT_EQ(parse.options.precision_percent, c.percent);
    EXPECT_EQ(parse.options.budget_s, c.budget_s);
  }
  // The plan measures median sweeps toward the target, whatever the menu's statistic.
  const app::OptionsParse target = ParseOptions({"--precision=2", "--budget=30", "/c"});
  settings::TestSettings settings;
  // The arguments name neither a statistic nor an order, so the Median and Sweep expected below
  // must come from the target alone.
  const measure::MeasurePlan plan = app::PlanOfRun(settings, app::RunConfiguration{target.options, {}});
  ASSERT_TRUE(plan.precision.has_value());
  EXPECT_EQ(plan.precision->target_percent, 2);
  EXPECT_EQ(plan.precision->budget_s, 30);
  EXPECT_EQ(plan.statistic, settings::PassStatistic::Median);
  EXPECT_EQ(plan.order, measure::PassOrder::Sweep);
  // Without --precision the plan's target stays empty, which is how a plan without a target is
  // told apart.
  EXPECT_FALSE(app::PlanOfRun(settings, app::RunConfiguration{ParseOptions({"/c"}).options, {}}).precision);
}

// --hide-serial is a flag that the run's plan carries to every drive's
// record.
TEST(PlatformOptions, HideSerialReachesTheMeasurementsPlan) {
  const app::OptionsParse shown = ParseOptions({"/c"});
  const app::OptionsParse hidden = ParseOptions({"--hide-serial", "/c"});
  ASSERT_EQ(hidden.error, "");
  EXPECT_FALSE(shown.options.hide_serial);
  EXPECT_TRUE(hidden.options.hide_serial);
  EXPECT_EQ(ParseOptions({"--hide-serial=yes"}).error.empty(), false) << "a flag takes no value";
  settings::TestSettings settings;
  // The settings are the same for both plans, so the flag on the command line alone makes the
  // difference.
  EXPECT_FALSE(app::PlanOfRun(settings, app::RunConfiguration{shown.options, {}}).hide_serial);
  EXPECT_TRUE(app::PlanOfRun(settings, app::RunConfiguration{hidden.options, {}}).hide_serial);
}

// The results file is checked as the options are read: a file that could
// not be created or written is refused before anything runs.
TEST(PlatformOptions, JsonTargetsAreCheckedBeforeAnythingRuns) {
  testsupport::TempDir dir;
  // Serves two cases: as an existing file it may be the target, and as a part of a path it stands
  // where a folder is needed.
  std::ofstream(dir / "old.json") << "{}\n";
  struct Case {
    std::string target;
    std::string error_part;   // empty: taken
  };
  const Case cases[] = {
      {"-", ""},
      {dir / "new.json", ""},
      {dir / "old.json", ""},
      {"", "--json wants a file"},
      {dir / "missing/out.json", "the folder " + (dir / "missing") + " does not exist"},
      {dir / "old.json/out.json", "is a file, not a folder"},
      {dir.path(), dir.path() + " is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // The "/c1" behind it makes sure an empty target is reported as such, and the next argument is
    // not taken as the file.
    const auto parse = ParseOptions({"--json=" + c.target, "/c1"});
    if (c.error_part.empty()) {
      EXPECT_EQ(parse.error, "");
      EXPECT_EQ(parse.options.json_file, c.target);
    } else {
      EXPECT_NE(parse.error.find(c.error_part), std::string::npos) << parse.error;
    }
  }
  // The parse that took new.json must not leave an empty file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "new.json"));   // checked, not made
}

// Only a plain file is a results file or a key script: a pipe or a device
// is refused at start-up with a clear message (it could hold the program
// up for ever, or feed it without end), and so is a script over 1 MiB. Each
// parse runs in a child that an alarm ends, so a wait without end fails.
TEST(PlatformOptions, OnlyPlainFilesAreTakenForResultsAndKeyScripts) {
  testsupport::TempDir dir;
  // Nothing opens the other end of this pipe, so a plain open for reading or for writing would
  // wait without end.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  std::ofstream(dir / "keys.txt") << "<Esc>\n";
  // One byte over the limit, while full.txt below is exactly 1 MiB and must still be taken.
  std::ofstream(dir / "huge.txt") << std::string((1 << 20) + 1, 'x');
  std::ofstream(dir / "full.txt") << std::string(1 << 20, 'x');
  const struct {
    std::string option;
    const char* error_part;   // "": taken
  } cases[] = {
      {"--json=" + (dir / "pipe"), "not a plain file"},
      {"--json=/dev/null", "not a plain file"},
      {"--keys=@" + (dir / "pipe"), "not a plain file"},
      {"--keys=@/dev/zero", "not a plain file"},
      {"--keys=@" + (dir / "huge.txt"), "more than 1 MiB"},
      {"--keys=@" + (dir / "full.txt"), ""},
      {"--keys=@" + (dir / "keys.txt"), ""},
      {"--keys=@" + (dir / "missing.txt"), "cannot read the key script file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const std::string wanted = c.error_part;
    // 0: as wanted; 1: the wrong answer; 128 + SIGALRM: it waited.
    const int answer = testsupport::RunInChild([&] {
      ::alarm(10);
      // Parsed inside the child, after the alarm is set, so a parse that hangs ends after 10
      // seconds and the other cases still run.
      const auto parse = ParseOptions({c.option, "/c1"});
      if (wanted.empty()) return parse.error.empty() ? 0 : 1;
      return parse.error.find(wanted) != std::string::npos ? 0 : 1;
    });
    // Only a number comes back from the child, so the trace above is what names the option that
    // failed.
    EXPECT_EQ(answer, 0);
  }
}

}  // namespace
