// Calibration and measurement of a drive, end to end.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "tests/support/run_program.h"

namespace {

using testsupport::RunRatebox;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(MeasurementEndToEnd, AReadErrorInCalibrationStopsWithItsCodeAndExitCode255) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "tiny.img", 50);   // the calibration reads sector 99: not found
  const auto run = RunRatebox({"--display=headless", "--drive=C:" + (dir / "tiny.img"),
                               "--snap=" + (dir / "snaps"), "+"});
  EXPECT_EQ(run.exit_code, 255);
  const auto snaps = testsupport::SnapFiles(dir / "snaps");
  ASSERT_FALSE(snaps.empty());
  std::string screen;
  for (const std::string& row : testsupport::SnapRows(snaps.back())) screen += row + "\n";
  EXPECT_TRUE(std::regex_search(screen, std::regex("Working on read calibration for drive C: \\.\\.\\.\\.")))
      << screen;
  EXPECT_TRUE(std::regex_search(screen, std::regex("\nDynaSynch DiskError = 0408 *\n"))) << screen;
  EXPECT_TRUE(std::regex_search(screen, std::regex("Runtime error 255 at [0-9A-F]{4}:[0-9A-F]{4}\\."))) << screen;
}

TEST(MeasurementEndToEnd, AnUnattendedRunCalibratesAndMeasuresTheImageAndLeavesItAsItWas) {
  testsupport::TempDir dir;
  const std::string image = dir / "disk.img";
  testsupport::MakeImage(image, 20000);
  const auto before = FileBytes(image);
  const auto run = RunRatebox({"--display=headless", "--drive=C:" + image, "--snap=" + (dir / "snaps"), "+"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(testsupport::AnySnapShows(dir / "snaps", "DiskError"));
  EXPECT_FALSE(testsupport::AnySnapShows(dir / "snaps", "Runtime error"));
  EXPECT_EQ(FileBytes(image), before);
}

}  // namespace
