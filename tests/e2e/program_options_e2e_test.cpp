// The program's own options, end to end.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/support/run_program.h"

namespace {

using testsupport::RunRatebox;

// Checks of the usage look for fragments, so the text around them may change, but each quoted
// piece must stay in the program's help word for word.
TEST(ProgramOptions, HelpAndVersionExitZero) {
  const auto help = RunRatebox({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_NE(help.out.find("--drive=L:PATH"), std::string::npos);
  EXPECT_NE(help.out.find("--pause-clock=CLK"), std::string::npos);
  EXPECT_NE(help.out.find("/C9:MD-123_with_cache"), std::string::npos);
  EXPECT_NE(help.out.find("<< for <"), std::string::npos);
  // The conventions a Linux user needs and might not guess.
  EXPECT_NE(help.out.find("anywhere before a bare \"--\""), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("--json out.json"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("Rates are in KB/s of 1000 bytes a second"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("-h or /h                test drive H: (DOS-style); the usage is --help"),
            std::string::npos)
      << help.out;
  const auto version = RunRatebox({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  // The commit it was built from, when built from a git checkout.
  EXPECT_TRUE(std::regex_match(version.out, std::regex(R"(Ratebox 2\.0( \(g[0-9a-f]{7,}(-dirty)?\))?\n)")))
      << version.out;
}

// Each row is a whole run of the program that must end with 1. The last row passes one word of 128
// characters, one more than the 127 its message has to name.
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
    // A prefix check, unlike the search above it: anything printed to standard error ahead of the
    // program's own message fails the row.
    EXPECT_TRUE(run.err.starts_with("ratebox: ")) << run.err;
  }
}

// Running out of keys has an exit code of its own, 255, which keeps it apart from the 1 of a
// refused option.
TEST(ProgramOptions, HeadlessRunWithoutKeysEndsWith255AndSaysSo) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 4096);
  const auto run = RunRatebox({"--display=headless", "--drive=C:" + (dir / "disk.img"), "--snap=" + (dir / "snaps")});
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_NE(run.err.find("keys exhausted"), std::string::npos);
  // Nothing here creates the folder "snaps", so the program has to make it and leave at least one
  // file there even though the run ends with 255.
  EXPECT_FALSE(testsupport::SnapFiles(dir / "snaps").empty());
}

// Runs the program with its standard output on a device that takes no
// bytes.
testsupport::ProgramRun RunIntoFullDevice(const std::vector<std::string>& arguments, const std::string& folder) {
  // With sh -c, the first word after the script becomes $0 and the rest "$@", so the binary's path
  // is $0 and --pause-clock=virtual its first argument. exec puts the program in the shell's
  // place, so the exit code is the program's own. Only standard output goes to /dev/full, where
  // writes fail with "No space left on device"; standard error can still be read by the test.
  std::vector<std::string> shell = {"-c", "exec \"$0\" \"$@\" >/dev/full", RATEBOX_BINARY, "--pause-clock=virtual"};
  shell.insert(shell.end(), arguments.begin(), arguments.end());
  return testsupport::RunProgram("/bin/sh", shell, folder);
}

// Whatever the program writes to standard output, a script must learn that
// it was lost: exit code 1 and a line on standard error, never 0.
TEST(ProgramOptions, AStandardOutputThatCannotBeWrittenEndsWithCodeOne) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 20000);
  const std::string drive = "--drive=C:" + (dir / "disk.img");
  // The message depends on what was lost: the row with --json=- must say that the results could
  // not be written, the others name standard output alone.
  const struct {
    std::vector<std::string> arguments;
    const char* line;
  } cases[] = {
      {{"--help"}, "ratebox: cannot write to standard output: No space left on device\n"},
      {{"--version"}, "ratebox: cannot write to standard output: No space left on device\n"},
      {{"--list-drives", drive}, "ratebox: cannot write to standard output: No space left on device\n"},
      {{"--display=headless", drive, "+"}, "ratebox: cannot write to standard output: No space left on device\n"},
      {{"--display=headless", drive, "--json=-", "+"},
       "ratebox: cannot write the results to standard output: No space left on device\n"},
  };
  for (const auto& c : cases) {
    const auto run = RunIntoFullDevice(c.arguments, dir.path());
    EXPECT_EQ(run.exit_code, 1) << c.arguments[0] << ": " << run.err;
    // The expected text ends in a newline, so the system's reason must close its line; other lines
    // may stand before or after it.
    EXPECT_NE(run.err.find(c.line), std::string::npos) << c.arguments[0] << ": " << run.err;
  }
}

// "--opt VALUE" is "--opt=VALUE", end to end; a drive without a letter
// takes the next free one.
TEST(ProgramOptions, ValuesAsTheNextWordAndDrivesWithoutALetter) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "a.img", 20000);
  testsupport::MakeImage(dir / "b.img", 2880);
  // Four options take their value from the next word. The names are relative and resolve in the
  // folder given as the working folder, which is why out.json is looked for there afterwards.
  const auto run = RunRatebox({"--display", "headless", "--drive", "a.img", "--json", "out.json", "--passes", "2",
                               "--statistic", "median", "/c", "+"},
                              dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("C: life"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("passes 2 median"), std::string::npos) << run.out;
  EXPECT_TRUE(std::filesystem::exists(dir / "out.json"));

  // The explicit C: comes last yet is already kept from the drives without a letter: b.img gets D
  // and a.img gets E, not C and D. The listing keeps the order of the command line, so D stands
  // first.
  const auto listed = RunRatebox({"--list-drives", "--drive", "b.img", "--drive=a.img", "--drive=C:a.img"}, dir.path());
  EXPECT_EQ(listed.exit_code, 0) << listed.err;
  // Position 0, not merely present: the D line must open the output, which is why it is searched
  // for without the leading newline the next two have.
  EXPECT_EQ(listed.out.find("D: b.img, 2,880 sectors"), 0u) << listed.out;
  EXPECT_NE(listed.out.find("\nE: a.img, 20,000 sectors"), std::string::npos) << listed.out;
  EXPECT_NE(listed.out.find("\nC: a.img"), std::string::npos) << listed.out;
  // --json is the last word here, so there is no next word to serve as its value.
  const auto missing = RunRatebox({"--display=headless", "--json"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("--json wants a value"), std::string::npos) << missing.err;
}

// A person's run with nothing to show it on ends at once and says why and
// what to do; a script's run goes on unseen. Run in a session of its own,
// so that no controlling terminal is there to take it.
TEST(ProgramOptions, APersonsRunWithNothingToShowItOnEndsAtOnce) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 20000);
  const std::string drive = "--drive=C:" + (dir / "disk.img");
  const struct {
    // Words for env, put before the command: either an assignment such as TERM=dumb, or -u and a
    // name to unset it.
    std::vector<std::string> environment;
    std::vector<std::string> arguments;
    int exit_code;
    const char* reason;  // on standard error; empty: none
  } cases[] = {
      {{"TERM=dumb"}, {drive}, 1, "TERM is dumb: not a terminal the screen can be drawn on; set TERM"},
      {{"-u", "TERM"}, {drive}, 1, "TERM is not set"},
      {{"TERM=xterm"}, {drive}, 1, "standard input and output are not a terminal and there is no controlling terminal"},
      {{"TERM=dumb"}, {"--display=terminal", drive, "+"}, 1, "TERM is dumb"},
      {{"TERM=dumb"}, {drive, "+"}, 0, ""},
      {{"TERM=dumb"}, {drive, "--keys=Q"}, 0, ""},
  };
  for (const auto& c : cases) {
    // A row becomes, for example, env -u DISPLAY -u WAYLAND_DISPLAY TERM=dumb setsid -w, then the
    // program and its arguments. Both display variables are removed so that the result does not
    // depend on a desktop the tests are run from. env reads its options before assignments and the
    // command, so the row's words must come in between.
    std::vector<std::string> command = {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"};
    command.insert(command.end(), c.environment.begin(), c.environment.end());
    // -w makes setsid wait and return the program's exit code; without it setsid may fork and
    // return at once, and the code checked below would not be the program's.
    command.insert(command.end(), {"setsid", "-w", RATEBOX_BINARY, "--pause-clock=virtual"});
    command.insert(command.end(), c.arguments.begin(), c.arguments.end());
    const auto run = testsupport::RunProgram("/usr/bin/env", command, dir.path());
    const std::string what = c.environment.back() + " " + c.arguments[0];
    EXPECT_EQ(run.exit_code, c.exit_code) << what << ": " << run.err;
    // Rows with an empty reason are the unattended ones that must end with 0; their standard error
    // is not checked.
    if (*c.reason != '\0') {
      EXPECT_NE(run.err.find(std::string("ratebox: nothing to show the screen on: ")), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(c.reason), std::string::npos) << what << ": " << run.err;
      EXPECT_NE(run.err.find("or run it unattended with + or --keys"), std::string::npos) << run.err;
    }
    // Holds for all rows, refused or run: no escape character may reach standard output.
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << what << ": no terminal codes";
  }
}

}  // namespace
