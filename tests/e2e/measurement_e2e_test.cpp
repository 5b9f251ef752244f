// Calibration and measurement of a drive, end to end.
#include <gtest/gtest.h>

#include <regex>

#include "tests/support/run_program.h"

namespace {

using testsupport::RunRatebox;

TEST(MeasurementEndToEnd, AReadErrorInCalibrationStopsWithItsCodeAndExitCode255) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "tiny.img", 50);   // the calibration reads sector 99
  const auto run = RunRatebox({"--display=headless", "--drive=C:" + (dir / "tiny.img"),
                               "--snap=" + (dir / "snaps"), "+"});
  EXPECT_EQ(run.exit_code, 255);
  const auto snaps = testsupport::SnapFiles(dir / "snaps");
  ASSERT_FALSE(snaps.empty());
  std::string screen;
  for (const std::string& row : testsupport::SnapRows(snaps.back())) screen += row + "\n";
  EXPECT_TRUE(std::regex_search(screen, std::regex("Working on read calibration for drive C: \\.\\.\\.\\.")))
      << screen;
  EXPECT_TRUE(std::regex_search(screen, std::regex("\nDynaSynch DiskError = [0-9A-F]{4} *\n"))) << screen;
  EXPECT_TRUE(std::regex_search(screen, std::regex("Runtime error 255 at [0-9A-F]{4}:[0-9A-F]{4}\\."))) << screen;
}

}  // namespace
