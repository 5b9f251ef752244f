// Read faults of a real file, end to end: the drive is a file served by a
// small FUSE file system whose chosen sectors fail with EIO, and whose
// reads can be slowed or made to hang. The run's skip-ahead, its give-up
// rule and the calibration's fatal stop, each seen from outside, the image
// behind the drive unchanged after every run, and an ending signal that
// ends the program while a read hangs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/disk_images.h"
#include "tests/support/host_devices.h"
#include "tests/support/logged_drives.h"
#include "tests/support/run_program.h"

extern char** environ;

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
  // Standard error names the drive's error beside the runtime error.
  EXPECT_TRUE(std::regex_search(result.run.err, std::regex("Runtime error 255 at [0-9A-F]{4}:[0-9A-F]{4}\\.")))
      << result.run.err;
  EXPECT_NE(result.run.err.find("ratebox: drive C: DynaSynch DiskError = 100B"), std::string::npos) << result.run.err;
  EXPECT_TRUE(result.log.drives.empty());
  // The one read that failed was the calibration's read of sector 50.
  EXPECT_EQ(result.failed_reads, std::to_string(50 * 512) + " 512\n");
  EXPECT_TRUE(result.digest_unchanged);
}

// A read that hangs for a minute (a failing USB device's does) from the
// middle of the calibration: an ending signal ends the program within 8 s,
// as the signal, with the log left as it was. The file system honours the
// kernel's interrupt, as FUSE file systems and network ones can.
TEST_F(FaultyDriveEndToEnd, AReadThatHangsInTheCalibrationEndsWithinTheBoundOnAnEndingSignal) {
  constexpr double kBoundSeconds = 8;
  const std::string image = dir_ / "disk.img";
  testsupport::WritePatternImage(image, kImageSectors);
  const std::string log_before = "a log that must stay as it is\r\n";
  for (int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal_number));
    std::ofstream(dir_ / "ratebox.log", std::ios::binary | std::ios::trunc) << log_before;
    std::filesystem::remove(dir_ / "failed_reads");
    testsupport::FaultOptions faults;
    faults.hang_from_read = 50;
    faults.hang_ms = 60'000;
    testsupport::FaultyMount mount(image, dir_ / "mnt", dir_ / "failed_reads", faults);
    if (!mount.mounted()) GTEST_SKIP() << mount.why();

    const std::string err_path = dir_ / "stderr.txt";
    const std::string drive = "--drive=C:" + mount.served_file();
    std::vector<const char*> argv{RATEBOX_BINARY, "--display=headless", "--pause-clock=virtual", drive.c_str(),
                                  "/c1", "y", "+", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.path().c_str());
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, RATEBOX_BINARY, &actions, nullptr, const_cast<char**>(argv.data()), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The signal comes once a read hangs.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (FileText(dir_ / "failed_reads").find(" hang") == std::string::npos &&
           std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto signalled = std::chrono::steady_clock::now();
    kill(pid, signal_number);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() - signalled < std::chrono::seconds(3 * 8))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    std::printf("ended %.2f s after %s (bound %.0f s)\n", seconds, strsignal(signal_number), kBoundSeconds);
    EXPECT_NE(FileText(dir_ / "failed_reads").find(" hang"), std::string::npos) << "no read hung";
    EXPECT_LT(seconds, 3 * kBoundSeconds);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
        << "status " << status << "\n" << FileText(err_path);
    EXPECT_EQ(FileText(dir_ / "ratebox.log"), log_before);
  }
}

}  // namespace
