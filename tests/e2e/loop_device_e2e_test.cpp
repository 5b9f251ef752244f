// The program on real block devices: loop devices over an image file, with
// direct I/O, of 512- and of 4096-byte logical sectors, measured end to end.
#include <gtest/gtest.h>

#include "tests/support/disk_images.h"
#include "tests/support/host_devices.h"
#include "tests/support/logged_drives.h"
#include "tests/support/run_program.h"

namespace {

constexpr uint64_t kImageSectors = 20000;

class LoopDeviceEndToEnd : public ::testing::TestWithParam<unsigned> {};

TEST_P(LoopDeviceEndToEnd, AnUnattendedRunMeasuresAWholeCurveAndLogsAWellFormedRecord) {
  // Direct I/O of a loop device goes through to its backing file: that must
  // be on a file system that takes it, not in memory.
  testsupport::ImageDir images;
  ASSERT_FALSE(images.path().empty());
  const std::string image = images.File("disk.img");
  testsupport::WritePatternImage(image, kImageSectors);
  const uint64_t digest = testsupport::FileDigest(image);

  testsupport::LoopDevice loop(image, GetParam());
  if (loop.path().empty()) GTEST_SKIP() << loop.why();

  const auto run = testsupport::RunRatebox(
      {"--display=headless", "--drive=C:" + loop.path(), "--snap=" + images.File("snaps"), "/c1", "y", "+"},
      images.path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(testsupport::AnySnapShows(images.File("snaps"), "DiskError"));
  EXPECT_FALSE(testsupport::AnySnapShows(images.File("snaps"), "Runtime error"));
  // The device was read below the cache, as a real disk is.
  EXPECT_FALSE(testsupport::AnySnapShows(images.File("snaps"), "read through the system's cache"));

  const testsupport::LoggedRun log = testsupport::ReadLoggedRun(images.File("ratebox.log"));
  EXPECT_TRUE(log.well_formed);
  ASSERT_EQ(log.drives.size(), 1u);
  const testlog::RecordNumbers& numbers = log.drives[0].numbers;
  EXPECT_EQ(log.drives[0].drive_line, "Testing drive volume C: ");
  EXPECT_EQ(numbers.passes, 1);
  EXPECT_EQ(numbers.total_bytes, 4161536u);  // 1 + 2 + ... + 127 sectors, once
  EXPECT_GE(numbers.calibration_sector, 0);
  EXPECT_LE(numbers.calibration_sector, 99);
  for (size_t i = 0; i < numbers.time_ms.size(); ++i) {
    EXPECT_GT(numbers.time_ms[i], 0.0) << "SPB " << i + 1;
    EXPECT_GT(numbers.rate_kb_s[i], 0.0) << "SPB " << i + 1;
  }
  EXPECT_GT(numbers.averages.linear_kb_s, 0.0);
  EXPECT_EQ(testsupport::FileDigest(image), digest);
}

INSTANTIATE_TEST_SUITE_P(LogicalSectors, LoopDeviceEndToEnd, ::testing::Values(512u, 4096u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                           return "Sectors" + std::to_string(info.param);
                         });

}  // namespace
