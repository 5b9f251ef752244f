// The program's own options, end to end.
#include <gtest/gtest.h>

#include <regex>

#include "tests/support/run_program.h"

namespace {

using testsupport::RunRatebox;

TEST(ProgramOptions, HelpAndVersionExitZero) {
  const auto help = RunRatebox({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--drive=L:PATH"), std::string::npos);
  EXPECT_NE(help.out.find("--pause-clock=CLK"), std::string::npos);
  EXPECT_NE(help.out.find("/C9:MD-123_with_cache"), std::string::npos);
  EXPECT_NE(help.out.find("<< for <"), std::string::npos);
  const auto version = RunRatebox({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  // The commit it was built from, when built from a git checkout.
  EXPECT_TRUE(std::regex_match(version.out, std::regex(R"(Ratebox 2\.0( \(g[0-9a-f]{7,}(-dirty)?\))?\n)")))
      << version.out;
}

TEST(ProgramOptions, BadOptionsEndWithCodeOneAndAReason) {
  struct Case {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{"--display=tv"}, "--display"},
      {{"--pause-clock=fast"}, "--pause-clock is real or virtual"},
      {{"--keys=<Nope>"}, "unknown key"},
      {{"--keys=<Wait:86400000>q"}, "more than an hour"},
      {{"--keys=@/nonexistent/keys.txt"}, "cannot read"},
      {{std::string(128, 'x')}, "127"},
  };
  for (const Case& c : cases) {
    const auto run = RunRatebox(c.args);
    EXPECT_EQ(run.exit_code, 1) << c.reason;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.starts_with("ratebox: ")) << run.err;
  }
}

TEST(ProgramOptions, HeadlessRunWithoutKeysEndsWith255AndSaysSo) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 4096);
  const auto run = RunRatebox({"--display=headless", "--drive=C:" + (dir / "disk.img"), "--snap=" + (dir / "snaps")});
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_NE(run.err.find("keys exhausted"), std::string::npos);
  EXPECT_FALSE(testsupport::SnapFiles(dir / "snaps").empty());
}

}  // namespace
