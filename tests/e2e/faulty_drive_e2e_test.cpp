// Read faults of a real file, end to end: the drive is a file served by a
// small FUSE file system whose chosen sectors fail with EIO, and whose
// reads can be slowed. The run's skip-ahead, its give-up rule and the
// calibration's fatal stop, each seen from outside, and the image behind
// the drive unchanged after every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/disk_images.h"
#include "tests/support/host_devices.h"
#include "tests/support/logged_drives.h"
#include "tests/support/run_program.h"

namespace {

constexpr uint64_t kImageSectors = 20000;

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every row of every text snap, one after the other.
std::string AllSnapText(const std::string& directory) {
  std::string text;
  for (const std::string& file : testsupport::SnapFiles(directory)) {
    if (file.size() < 4 || file.substr(file.size() - 4) != ".txt") continue;
    for (const std::string& row : testsupport::SnapRows(file)) text += row + "\n";
  }
  return text;
}

// The drive's failing sectors, its reads slowed by delay_us each.
testsupport::FaultOptions Failing(const std::string& range, unsigned delay_us = 0) {
  testsupport::FaultOptions faults;
  faults.failing_ranges = {range};
  faults.delay_us = delay_us;
  return faults;
}

struct FaultyRun {
  testsupport::ProgramRun run;
  testsupport::LoggedRun log;
  std::string screens;        // the text snaps
  std::string failed_reads;   // what the file system failed, "OFFSET SIZE" lines
  bool digest_unchanged = false;
};

class FaultyDriveEndToEnd : public ::testing::Test {
 protected:
  // An unattended Sequential run of one pass on the served image; false
  // (with skip_reason) where no FUSE mount can be had.
  bool Run(const testsupport::FaultOptions& faults, FaultyRun& result) {
    const std::string image = dir_ / "disk.img";
    testsupport::WritePatternImage(image, kImageSectors);
    const uint64_t digest = testsupport::FileDigest(image);
    {
      testsupport::FaultyMount mount(image, dir_ / "mnt", dir_ / "failed_reads", faults);
      if (!mount.mounted()) {
        skip_reason_ = mount.why();
        return false;
      }
      result.run = testsupport::RunRatebox({"--display=headless", "--drive=C:" + mount.served_file(),
                                            "--snap=" + (dir_ / "snaps"), "/c1", "m", "y", "+"},
                                           dir_.path());
    }
    result.log = testsupport::ReadLoggedRun(dir_ / "ratebox.log");
    result.screens = AllSnapText(dir_ / "snaps");
    result.failed_reads = FileText(dir_ / "failed_reads");
    result.digest_unchanged = testsupport::FileDigest(image) == digest;
    return true;
  }

  testsupport::TempDir dir_;
  std::string skip_reason_;
};

TEST_F(FaultyDriveEndToEnd, AFewFailingSectorsInTheWalkAreSkippedAndTheRunCompletesWithItsRecord) {
  FaultyRun result;
  // The walk from sector 381 reaches 1000 at about 35 sectors per block;
  // reads are slowed too, as a tired drive's are.
  if (!Run(Failing("1000-1002", 200), result)) GTEST_SKIP() << skip_reason_;
  EXPECT_EQ(result.run.exit_code, 0) << result.run.err;
  EXPECT_FALSE(result.failed_reads.empty()) << "the run never met the failing sectors";
  EXPECT_EQ(result.screens.find("measurement stopped"), std::string::npos) << result.screens;
  EXPECT_EQ(result.screens.find("Runtime error"), std::string::npos) << result.screens;
  EXPECT_TRUE(result.log.well_formed);
  ASSERT_EQ(result.log.drives.size(), 1u);
  EXPECT_EQ(result.log.drives[0].comment, "(S) ");
  EXPECT_EQ(result.log.drives[0].numbers.total_bytes, 4161536u);
  for (size_t i = 0; i < result.log.drives[0].numbers.time_ms.size(); ++i)
    EXPECT_GT(result.log.drives[0].numbers.time_ms[i], 0.0) << "SPB " << i + 1;
  EXPECT_TRUE(result.digest_unchanged);
}

TEST_F(FaultyDriveEndToEnd, AFailingRangeLongerThanTheSkipsReachGivesTheDriveUpWithNoRecordAndExitCode1) {
  FaultyRun result;
  // 1,000 skips of 5 sectors from about sector 2000 stay inside the range.
  if (!Run(Failing("2000-9000"), result)) GTEST_SKIP() << skip_reason_;
  EXPECT_EQ(result.run.exit_code, 1) << result.run.err;
  const std::string stop_message = result.screens + result.run.out + result.run.err;
  EXPECT_TRUE(std::regex_search(stop_message,
                                std::regex("Drive C: measurement stopped at [0-9]+ sectors per block, near sector ")))
      << stop_message;
  EXPECT_NE(stop_message.find("1,000 reads failed in a row (DiskError = 100B); no result for this drive."),
            std::string::npos)
      << stop_message;
  // No record: the log holds its header at most.
  EXPECT_TRUE(result.log.drives.empty());
  EXPECT_TRUE(result.log.lines.empty() || result.log.well_formed);
  EXPECT_FALSE(result.failed_reads.empty());
  EXPECT_TRUE(result.digest_unchanged);
}

TEST_F(FaultyDriveEndToEnd, AFailingSectorInTheCalibrationSpanStopsTheProgramWithRuntimeError255) {
  FaultyRun result;
  if (!Run(Failing("50"), result)) GTEST_SKIP() << skip_reason_;
  EXPECT_EQ(result.run.exit_code, 255) << result.run.err;
  EXPECT_TRUE(std::regex_search(result.screens, std::regex("\nDynaSynch DiskError = 100B *\n"))) << result.screens;
  EXPECT_TRUE(std::regex_search(result.screens, std::regex("Runtime error 255 at [0-9A-F]{4}:[0-9A-F]{4}\\.")))
      << result.screens;
  EXPECT_TRUE(result.log.drives.empty());
  // The one read that failed was the calibration's read of sector 50.
  EXPECT_EQ(result.failed_reads, std::to_string(50 * 512) + " 512\n");
  EXPECT_TRUE(result.digest_unchanged);
}

}  // namespace
