/*
 * Checks how ParseOptions turns a list of arguments into options, a command tail or an error text.
 * A parse that succeeds has an empty error, so most tests look at that before they read the
 * options. Options that name files are tried against a temporary folder, because the parser looks
 * at those files itself. Cases that could block, such as a pipe as key script, are parsed in a
 * child process with an alarm.
 */
#include "host/options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/limited_child.h"
#include "tests/support/run_program.h"

namespace {

using host::ParseOptions;

// Arguments that are no options are joined with one blank in the order given. The "--" itself is
// dropped, and what follows it goes to the tail even if it looks like an option: "/c9:abc", "y"
// and "--drive=x" make "/c9:abc y --drive=x". Drive letters are stored as capitals.
TEST(PlatformOptions, OptionsAreTakenWhereverTheyStandAndTheRestIsTheTail) {
  const auto parse = ParseOptions({"--drive=c:disk.img", "/c9:abc", "--drive=D:/dev/sdb", "--display=headless",
                                   "--snap=out", "y", "--pause-clock=virtual", "--", "--drive=x"});
  ASSERT_EQ(parse.error, "");
  ASSERT_EQ(parse.options.drives.size(), 2u);
  EXPECT_EQ(parse.options.drives[0].letter, 'C');
  EXPECT_EQ(parse.options.drives[0].path, "disk.img");
  EXPECT_EQ(parse.options.drives[1].path, "/dev/sdb");
  EXPECT_EQ(parse.options.display, host::DisplayKind::Headless);
  EXPECT_EQ(parse.options.snap_directory, "out");
  EXPECT_EQ(parse.options.pause_clock, host::clock::PauseClock::Virtual);
  EXPECT_EQ(parse.options.command_tail, "/c9:abc y --drive=x");
}

// Without the "--" the last argument would ask for the help; behind it, it is plain text of the
// tail.
TEST(PlatformOptions, DoubleDashEndsTheOptions) {
  const auto parse = ParseOptions({"--keys=<Esc>", "--", "--help"});
  ASSERT_EQ(parse.error, "");
  EXPECT_FALSE(parse.options.help);
  EXPECT_EQ(parse.options.keys, "<Esc>");
  EXPECT_EQ(parse.options.pause_clock, host::clock::PauseClock::Real);  // the default
  EXPECT_EQ(parse.options.command_tail, "--help");
}

// 127 characters is the most a DOS command tail holds. The joining blanks count as well: 64 + 1 +
// 63 = 128, one too many.
TEST(PlatformOptions, TailOf127CharactersIsTakenAnd128IsRefused) {
  EXPECT_EQ(ParseOptions({std::string(127, 'a')}).error, "");
  EXPECT_NE(ParseOptions({std::string(64, 'a'), std::string(63, 'b')}).error, "");  // 128 with the blank
}

// Each bad argument is parsed alone, so the error can only come from it. They cover unknown
// values, empty values, numbers out of range or with other characters behind them, and an option
// without its "=".
TEST(PlatformOptions, BadOptionsAreClearErrors) {
  for (const char* bad : {"--display=tv", "--drive=C", "--drive=1:x", "--nonsense", "--snap=",
                          "--pause-clock=fast", "--pause-clock=", "--statistic=mode", "--statistic=",
                          "--passes=0", "--passes=100", "--passes=", "--passes=1x", "--passes=-5",
                          "--order=", "--order=random", "--order=Sweep", "--order"})
    EXPECT_NE(ParseOptions({bad}).error, "") << bad;
  // Both arguments are good by themselves; the error is the repeated letter, compared without
  // regard to case.
  EXPECT_NE(ParseOptions({"--drive=C:a", "--drive=c:b"}).error, "");
}

TEST(PlatformOptions, StatisticAndPassesAreTaken) {
  const auto defaults = ParseOptions({"/c"});
  EXPECT_EQ(defaults.options.statistic, host::PassStatistic::Mean);
  // 0 stands for no number given. The option itself takes 1 to 99 and refuses 0, so the two cannot
  // be confused.
  EXPECT_EQ(defaults.options.passes, 0);
  struct Case {
    std::vector<std::string> arguments;
    host::PassStatistic statistic;
    int passes;
  };
  // The two options work in either order and without each other, the limits 1 and 99 are both
  // taken, and a leading zero does not change the number: "07" is 7.
  const Case cases[] = {
      {{"--statistic=median"}, host::PassStatistic::Median, 0},
      {{"--statistic=mean", "--passes=1"}, host::PassStatistic::Mean, 1},
      {{"--passes=15", "--statistic=median"}, host::PassStatistic::Median, 15},
      {{"--passes=99"}, host::PassStatistic::Mean, 99},
      {{"--passes=07"}, host::PassStatistic::Mean, 7},
  };
  for (const Case& c : cases) {
    const auto parse = ParseOptions(c.arguments);
    ASSERT_EQ(parse.error, "") << c.arguments[0];
    EXPECT_EQ(parse.options.statistic, c.statistic) << c.arguments[0];
    EXPECT_EQ(parse.options.passes, c.passes) << c.arguments[0];
  }
  EXPECT_NE(ParseOptions({"--passes=100"}).error.find("1 to 99"), std::string::npos);
}

// The message quotes the refused value, so the whole text is compared here and not just a part of
// it.
TEST(PlatformOptions, TheOrderOfThePassesIsBlockUnlessSweepIsAsked) {
  EXPECT_EQ(ParseOptions({"/c"}).options.order, host::PassOrder::Block);
  EXPECT_EQ(ParseOptions({"--order=block"}).options.order, host::PassOrder::Block);
  EXPECT_EQ(ParseOptions({"--order=sweep", "/c"}).options.order, host::PassOrder::Sweep);
  EXPECT_EQ(ParseOptions({"--order=random"}).error, "--order is block or sweep (not \"random\")");
}

// The results file is checked as the options are read: a file that could
// not be created or written is refused before anything runs.
TEST(PlatformOptions, JsonTargetsAreCheckedBeforeAnythingRuns) {
  testsupport::TempDir dir;
  std::ofstream(dir / "old.json") << "{}\n";
  struct Case {
    std::string target;
    std::string error_part;   // empty: taken
  };
  // An existing file is taken as readily as a new one. A path that runs through old.json fails
  // because a file stands where a folder is needed.
  const Case cases[] = {
      {"-", ""},
      {dir / "new.json", ""},
      {dir / "old.json", ""},
      {"", "--json wants a file"},
      {dir / "missing/out.json", "the folder " + (dir / "missing") + " does not exist"},
      {dir / "old.json/out.json", "does not exist"},
      {dir.path(), dir.path() + " is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const auto parse = ParseOptions({"--json=" + c.target, "/c1"});
    if (c.error_part.empty()) {
      EXPECT_EQ(parse.error, "");
      EXPECT_EQ(parse.options.json_file, c.target);
    } else {
      EXPECT_NE(parse.error.find(c.error_part), std::string::npos) << parse.error;
    }
  }
  // Checking the target must leave no empty file behind, as the program may still stop before it
  // has results to write.
  EXPECT_FALSE(std::filesystem::exists(dir / "new.json"));   // checked, not made
}

// Only a plain file is a results file or a key script: a pipe or a device
// is refused at start-up with a clear message (it could hold the program
// up for ever, or feed it without end), and so is a script over 1 MiB. Each
// parse runs in a child that an alarm ends, so a wait without end fails.
TEST(PlatformOptions, OnlyPlainFilesAreTakenForResultsAndKeyScripts) {
  testsupport::TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  std::ofstream(dir / "keys.txt") << "<Esc>\n";
  // The limit is met from both sides: 1 << 20 is 1,048,576 bytes, which full.txt has exactly and
  // is taken, while huge.txt has one byte more and is refused.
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
      // The lambda runs in the child, where a failed EXPECT would not reach this process. The
      // outcome is therefore returned as a number and checked by the parent.
      const auto parse = ParseOptions({c.option, "/c1"});
      // An empty part means the parse must succeed. It needs its own branch, as a search for an
      // empty text succeeds in any error.
      if (wanted.empty()) return parse.error.empty() ? 0 : 1;
      return parse.error.find(wanted) != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(answer, 0);
  }
}

}  // namespace
