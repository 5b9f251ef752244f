// Failures a person (or a script) must see: a stop while the graph is on
// screen restores the text screen and names the file on standard error; the
// log and the picture folder are checked before a run is spent on them; bad
// drives and snap folders are refused at start-up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "export/pcx_format.h"
#include "tests/export/export_test_support.h"
#include "tests/support/disk_images.h"
#include "tests/support/run_program.h"

namespace {

using export_test::ReadFile;
using export_test::WriteFile;
using testsupport::RunRatebox;

std::vector<std::string> HeadlessArguments(const testsupport::TempDir& dir, const std::string& image,
                             const std::vector<std::string>& tail) {
  std::vector<std::string> arguments = {"--display=headless", "--drive=C:" + image, "--snap=" + (dir / "snaps")};
  arguments.insert(arguments.end(), tail.begin(), tail.end());
  return arguments;
}

bool AnyPictureSnap(const std::string& snaps) {
  for (const std::string& snap : testsupport::SnapFiles(snaps))
    if (snap.ends_with(".png")) return true;
  return false;
}

// The last text snap's rows, joined.
std::string LastTextScreen(const std::string& snaps) {
  std::string screen;
  const auto files = testsupport::SnapFiles(snaps);
  for (auto it = files.rbegin(); it != files.rend() && screen.empty(); ++it) {
    if (!it->ends_with(".txt")) continue;
    for (const std::string& row : testsupport::SnapRows(*it)) screen += row + "\n";
  }
  return screen;
}

// A log that is a folder can never be written: the run stops before it
// measures anything, on the text screen and with the name on stderr.
TEST(FailuresSeen, ALogThatCannotBeWrittenStopsTheRunBeforeItMeasures) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 20000);
  std::filesystem::create_directory(dir / "ratebox.log");
  const auto run = RunRatebox(HeadlessArguments(dir, dir / "disk.img", {"y", "+"}), dir.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("ratebox.log"), std::string::npos) << run.err;
  EXPECT_FALSE(AnyPictureSnap(dir / "snaps")) << "no measurement";
  EXPECT_TRUE(std::filesystem::is_directory(dir / "ratebox.log"));
  EXPECT_NE(LastTextScreen(dir / "snaps").find(" File error = 5. Program aborted."), std::string::npos);
}

// The log's append crosses the file size limit: no signal ends the program
// half way, the write fails as a full disk does and is undone.
TEST(FailuresSeen, ALogAppendPastTheFileSizeLimitIsUndoneAndSaidOnTheTextScreen) {
  if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "prlimit missing";
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 20000);
  auto first = RunRatebox(HeadlessArguments(dir, dir / "disk.img", {"y", "+"}), dir.path());
  ASSERT_EQ(first.exit_code, 0) << first.err;
  std::filesystem::remove_all(dir / "snaps");
  const std::string log_before = ReadFile(dir / "ratebox.log");
  ASSERT_FALSE(log_before.empty());
  const uint64_t digest_before = testsupport::FileDigest(dir / "ratebox.log");

  std::vector<std::string> arguments = {"--fsize=" + std::to_string(log_before.size() + 2048), RATEBOX_BINARY,
                                        "--pause-clock=virtual"};
  for (const std::string& a : HeadlessArguments(dir, dir / "disk.img", {"y", "+"})) arguments.push_back(a);
  const auto run = testsupport::RunProgram("/usr/bin/prlimit", arguments, dir.path());
  EXPECT_EQ(run.exit_code, 101) << run.err;
  EXPECT_EQ(testsupport::FileDigest(dir / "ratebox.log"), digest_before);
  EXPECT_NE(run.err.find("ratebox.log"), std::string::npos) << run.err;
  EXPECT_NE(LastTextScreen(dir / "snaps").find("Runtime error 101 at "), std::string::npos)
      << LastTextScreen(dir / "snaps");
}

// F4 onto a folder: the stop leaves the graph for the text screen, and
// stderr names the file; the log written before stays whole.
TEST(FailuresSeen, AnExportThatFailsOverTheGraphIsSeen) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 4096);
  std::filesystem::create_directory(dir / "ratebox.eps");
  const auto run = RunRatebox(HeadlessArguments(dir, dir / "disk.img", {"--keys=<F4>", "/c1"}), dir.path());
  EXPECT_EQ(run.exit_code, 5) << run.err;
  EXPECT_NE(run.err.find("ratebox.eps"), std::string::npos) << run.err;
  const auto snaps = testsupport::SnapFiles(dir / "snaps");
  ASSERT_FALSE(snaps.empty());
  ASSERT_TRUE(snaps.back().ends_with(".txt")) << snaps.back();
  EXPECT_NE(LastTextScreen(dir / "snaps").find("Runtime error 5 at "), std::string::npos);
}

// A picture of another kind (256 colours, one plane) is not drawn, and the
// line that says so is in sight while the program waits for Enter.
TEST(FailuresSeen, ViewOfAPictureOfAnotherKindSaysSoInSight) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 4096);
  exporter::PcxHeader header;
  header.planes = 1;
  header.bits_per_pixel = 8;
  const exporter::PcxHeaderBytes bytes = exporter::PackPcxHeader(header);
  WriteFile(dir / "other.pcx", std::string(bytes.begin(), bytes.end()) + std::string(5000, '\x01'));
  const uint64_t digest_before = testsupport::FileDigest(dir / "other.pcx");
  const auto run = RunRatebox(HeadlessArguments(dir, dir / "disk.img", {"--keys=v<Enter><Enter>q"}), dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(testsupport::AnySnapShows(dir / "snaps", "Sorry... VGA only."));
  EXPECT_EQ(testsupport::FileDigest(dir / "other.pcx"), digest_before);
}

TEST(FailuresSeen, BadDrivesAndSnapFoldersAreRefusedAtStartUp) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 4096);
  WriteFile(dir / "plain.txt", "x");
  struct Case {
    std::vector<std::string> arguments;
    std::string named;
  } cases[] = {
      {{"--drive=C:" + (dir / "missing.img")}, dir / "missing.img"},
      {{"--drive=C:" + dir.path()}, dir.path()},
      {{"--drive=C:/dev/null"}, "/dev/null"},
      {{"--drive=" + (dir / "missing.img")}, "--drive=" + (dir / "missing.img") + " (C:)"},
      {{"--drive=C:" + (dir / "disk.img"), "--snap=" + (dir / "plain.txt") + "/snaps"}, dir / "plain.txt"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"--display=headless", "--keys=q"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto run = RunRatebox(arguments, dir.path());
    EXPECT_EQ(run.exit_code, 1) << c.named;
    EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
  }
}

// A file even the superuser may not read (write-only by its mode): it
// passes the start-up look, and its open fails when the run begins.
TEST(FailuresSeen, ADriveThatCannotBeOpenedAtGoSaysWhyOnStandardError) {
  const std::string write_only = "/proc/sys/vm/compact_memory";
  const int fd = open(write_only.c_str(), O_RDONLY);
  if (fd >= 0) close(fd);
  if (fd >= 0 || access(write_only.c_str(), F_OK) != 0) GTEST_SKIP() << "no file that cannot be opened for reading";
  testsupport::TempDir dir;
  const auto run = RunRatebox(HeadlessArguments(dir, write_only, {"+"}), dir.path());
  EXPECT_EQ(run.exit_code, 1) << "not a disk error: the user can mend it";
  // Run as root: a mode that lets no one read is named, and no sudo.
  const std::string reason = geteuid() == 0 ? "access denied even to root: " + write_only + " belongs to root:root with "
                                                  "mode 0200, which lets no one read it"
                                            : "permission denied: " + write_only;
  EXPECT_NE(run.err.find("ratebox: Drive C: cannot be opened, " + reason), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("sudo"), std::string::npos) << run.err;
}

// The calibration screen is caught before the graph covers it.
TEST(FailuresSeen, TheTextScreenIsSnappedBeforeTheGraph) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 20000);
  const auto run = RunRatebox(HeadlessArguments(dir, dir / "disk.img", {"+"}), dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto snaps = testsupport::SnapFiles(dir / "snaps");
  size_t first_picture = 0;
  while (first_picture < snaps.size() && !snaps[first_picture].ends_with(".png")) ++first_picture;
  ASSERT_GT(first_picture, 0u);
  ASSERT_LT(first_picture, snaps.size());
  std::string screen;
  for (const std::string& row : testsupport::SnapRows(snaps[first_picture - 1])) screen += row + "\n";
  EXPECT_NE(screen.find("Working on read calibration for drive C: ...."), std::string::npos) << screen;
}

}  // namespace
