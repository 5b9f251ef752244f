// Calibration and measurement of a drive, end to end.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "tests/support/logged_drives.h"
#include "tests/support/run_program.h"

namespace {

using testsupport::RunRatebox;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A drive smaller than the largest block read cannot be tested: the run
// says so, with the drive's size and the least it needs, and stops.
TEST(MeasurementEndToEnd, ADriveTooSmallToTestSaysItsSizeAndTheMinimumAndExitCode255) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "tiny.img", 50);
  const auto before = FileBytes(dir / "tiny.img");
  const auto run = RunRatebox({"--display=headless", "--drive=C:" + (dir / "tiny.img"),
                               "--snap=" + (dir / "snaps"), "+"});
  EXPECT_EQ(run.exit_code, 255);
  const auto snaps = testsupport::SnapFiles(dir / "snaps");
  ASSERT_FALSE(snaps.empty());
  std::string screen;
  for (const std::string& row : testsupport::SnapRows(snaps.back())) screen += row + "\n";
  EXPECT_TRUE(std::regex_search(screen, std::regex("Working on read calibration for drive C: \\.\\.\\.\\.")))
      << screen;
  EXPECT_TRUE(std::regex_search(screen, std::regex("\nDrive C: holds 50 sectors; a test reads blocks of up to 127 *\n"
                                                   "sectors, so the drive needs at least 127\\. *\n")))
      << screen;
  EXPECT_EQ(screen.find("DiskError"), std::string::npos) << screen;
  EXPECT_TRUE(std::regex_search(screen, std::regex("Runtime error 255 at [0-9A-F]{4}:[0-9A-F]{4}\\."))) << screen;
  EXPECT_EQ(FileBytes(dir / "tiny.img"), before);
}

// On the real clock, as a user runs it: every pause takes its time.
TEST(MeasurementEndToEnd, AnUnattendedRunCalibratesMeasuresAndLogsTheImageAndLeavesItAsItWas) {
  testsupport::TempDir dir;
  const std::string image = dir / "disk.img";
  testsupport::MakeImage(image, 20000);
  const auto before = FileBytes(image);
  const auto run = testsupport::RunRateboxOnRealClock(
      {"--display=headless", "--drive=C:" + image, "--snap=" + (dir / "snaps"), "y", "+"}, dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(testsupport::AnySnapShows(dir / "snaps", "DiskError"));
  EXPECT_FALSE(testsupport::AnySnapShows(dir / "snaps", "Runtime error"));
  EXPECT_EQ(FileBytes(image), before);

  const testsupport::LoggedRun log = testsupport::ReadLoggedRun(dir / "ratebox.log");
  EXPECT_TRUE(log.well_formed);
  ASSERT_EQ(log.drives.size(), 1u);
  const testlog::RecordNumbers& numbers = log.drives[0].numbers;
  // The sparse image's holes are named after the letter, which readers take alone.
  EXPECT_EQ(log.drives[0].drive_line.substr(0, 24), "Testing drive volume C: ");
  EXPECT_NE(log.drives[0].drive_line.find("image with holes read as zeros"), std::string::npos);
  EXPECT_EQ(numbers.drive_number, 2);
  EXPECT_EQ(numbers.passes, 1);
  EXPECT_EQ(numbers.total_bytes, 4161536u);  // 1 + 2 + ... + 127 sectors, once
  // Real reads: every time is positive and its rate is the block over it.
  for (size_t i = 0; i < numbers.time_ms.size(); ++i) {
    EXPECT_GT(numbers.time_ms[i], 0.0) << "SPB " << i + 1;
    EXPECT_NEAR(numbers.rate_kb_s[i], static_cast<double>(i + 1) * 512 / numbers.time_ms[i],
                numbers.rate_kb_s[i] * 1e-3 + 1e-3)
        << "SPB " << i + 1;
  }
  // The life average is all bytes over all the time the reads took.
  ASSERT_GT(numbers.total_time_ms, 0.0);
  const double life_kb_s = static_cast<double>(numbers.total_bytes) / numbers.total_time_ms;
  EXPECT_NEAR(numbers.averages.life_kb_s, life_kb_s, life_kb_s * 1e-3 + 1e-3);
  EXPECT_GT(numbers.averages.area_kb_s, 0.0);
  EXPECT_GT(numbers.averages.linear_kb_s, 0.0);
}

}  // namespace

namespace {

// Esc while the second of two drives is measured. On the virtual pause
// clock every 20 ms pause after a read moves the clock on, so the Esc's
// wait counts pauses: calibrating both drives takes 2 x 2,140 ms of them,
// measuring one 2,540 ms; 8,000 ms after the start falls inside the second
// drive's measurement. Drives on the command line start the test at once;
// the menu that comes back after the stop takes the "q".
TEST(MeasurementEndToEnd, EscDuringTheSecondDriveKeepsTheFirstDrivesRecordAndBringsBackTheMenu) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "c.img", 20000);
  testsupport::MakeImage(dir / "d.img", 20000);
  const auto run = RunRatebox({"--display=headless", "--drive=C:" + (dir / "c.img"), "--drive=D:" + (dir / "d.img"),
                               "--snap=" + (dir / "snaps"), "--keys=<Wait:8000><Esc>q", "/c1", "/d1", "y"},
                              dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(testsupport::AnySnapShows(dir / "snaps", "Quit")) << "the menu is back";
  EXPECT_TRUE(testsupport::AnySnapShows(
      dir / "snaps", "Esc stopped the test of D:; ratebox.log holds the tests finished before it: C:."));
  const testsupport::LoggedRun log = testsupport::ReadLoggedRun(dir / "ratebox.log");
  EXPECT_TRUE(log.well_formed);
  ASSERT_EQ(log.drives.size(), 1u);
  EXPECT_EQ(log.drives[0].drive_line.substr(0, 24), "Testing drive volume C: ");
}

// Unattended, the same stop ends the program with exit code 1 and says why.
TEST(MeasurementEndToEnd, EscInAnUnattendedRunEndsWithCodeOne) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "c.img", 20000);
  testsupport::MakeImage(dir / "d.img", 20000);
  const auto run = RunRatebox({"--display=headless", "--drive=C:" + (dir / "c.img"), "--drive=D:" + (dir / "d.img"),
                               "--keys=<Wait:8000><Esc>", "/c1", "/d1", "y", "+"},
                              dir.path());
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_EQ(run.err, "ratebox: Test stopped by Esc.\n");
  const testsupport::LoggedRun log = testsupport::ReadLoggedRun(dir / "ratebox.log");
  EXPECT_TRUE(log.well_formed);
  EXPECT_EQ(log.drives.size(), 1u);
}

}  // namespace
