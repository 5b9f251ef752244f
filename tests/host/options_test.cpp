#include "host/options.h"

#include <gtest/gtest.h>

namespace {

using host::ParseOptions;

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

TEST(PlatformOptions, DoubleDashEndsTheOptions) {
  const auto parse = ParseOptions({"--keys=<Esc>", "--", "--help"});
  ASSERT_EQ(parse.error, "");
  EXPECT_FALSE(parse.options.help);
  EXPECT_EQ(parse.options.keys, "<Esc>");
  EXPECT_EQ(parse.options.pause_clock, host::clock::PauseClock::Real);  // the default
  EXPECT_EQ(parse.options.command_tail, "--help");
}

TEST(PlatformOptions, TailOf127CharactersIsTakenAnd128IsRefused) {
  EXPECT_EQ(ParseOptions({std::string(127, 'a')}).error, "");
  EXPECT_NE(ParseOptions({std::string(64, 'a'), std::string(63, 'b')}).error, "");  // 128 with the blank
}

TEST(PlatformOptions, BadOptionsAreClearErrors) {
  for (const char* bad : {"--display=tv", "--drive=C", "--drive=1:x", "--nonsense", "--snap=",
                          "--pause-clock=fast", "--pause-clock="})
    EXPECT_NE(ParseOptions({bad}).error, "") << bad;
  EXPECT_NE(ParseOptions({"--drive=C:a", "--drive=c:b"}).error, "");
}

}  // namespace
