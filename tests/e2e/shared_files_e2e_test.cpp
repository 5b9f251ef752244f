// The program among other runs and odd files, end to end: runs that log to
// one file at once, a log that is a pipe, a drive too small to test.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

#include "tests/support/fifo_guard.h"
#include "tests/support/logged_drives.h"
#include "tests/support/run_program.h"

namespace {

using testsupport::RunRatebox;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t Hash(const std::string& path) { return std::hash<std::string>{}(FileBytes(path)); }

std::vector<std::string> UnattendedRun(const std::string& image, const std::string& comment,
                                       const std::string& snaps) {
  return {"--display=headless", "--drive=C:" + image, "--snap=" + snaps, "/c1:" + comment, "y", "+"};
}

constexpr int kRuns = 4;

// kRuns unattended runs of the image started at once in the folder, their
// comments "runR.1" to "runR.4" for round R.
std::vector<testsupport::ProgramRun> RunsAtOnce(const testsupport::TempDir& dir, const std::string& image,
                                                int round) {
  std::vector<testsupport::ProgramRun> runs(kRuns);
  std::vector<std::thread> threads;
  for (int i = 0; i < kRuns; ++i) {
    threads.emplace_back([&, i] {
      const std::string name = std::to_string(round) + "." + std::to_string(i + 1);
      runs[size_t(i)] = RunRatebox(UnattendedRun(image, "run" + name, dir / ("snaps" + name)), dir.path());
    });
  }
  for (std::thread& t : threads) t.join();
  return runs;
}

// The comments of the last kRuns drives of the log, and those round gave.
void ExpectTheRoundsRecords(const testsupport::LoggedRun& log, int round) {
  ASSERT_GE(log.drives.size(), size_t(kRuns));
  std::set<std::string> comments, expected;
  for (size_t i = log.drives.size() - kRuns; i < log.drives.size(); ++i) comments.insert(log.drives[i].comment);
  for (int i = 1; i <= kRuns; ++i) expected.insert("(R) run" + std::to_string(round) + "." + std::to_string(i));
  EXPECT_EQ(comments, expected);
}

// Four unattended runs started at once on one log, which holds one record
// already: every run's record is there whole, after the old bytes, and the
// log reads back with the log's own reader.
TEST(SharedLog, FourRunsAtOnceLeaveFourWholeRecords) {
  testsupport::TempDir dir;
  const std::string image = dir / "disk.img";
  testsupport::MakeImage(image, 4000);
  const size_t image_before = Hash(image);
  ASSERT_EQ(RunRatebox(UnattendedRun(image, "first", dir / "snaps0"), dir.path()).exit_code, 0);
  const std::string log_before = FileBytes(dir / "ratebox.log");
  const size_t log_hash_before = std::hash<std::string>{}(log_before);
  ASSERT_EQ(testsupport::ReadLoggedRun(dir / "ratebox.log").drives.size(), 1u);

  // The runs race for the log's end; a few rounds give the race its chances.
  constexpr int kRounds = 8;
  std::string log_so_far = log_before;
  for (int round = 1; round <= kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    for (const auto& run : RunsAtOnce(dir, image, round)) EXPECT_EQ(run.exit_code, 0) << run.err;

    const std::string log_after = FileBytes(dir / "ratebox.log");
    EXPECT_EQ(log_after.substr(0, log_so_far.size()), log_so_far) << "the records that stood there are untouched";
    const testsupport::LoggedRun log = testsupport::ReadLoggedRun(dir / "ratebox.log");
    EXPECT_TRUE(log.well_formed);
    ASSERT_EQ(log.drives.size(), size_t(1 + round * kRuns));
    ExpectTheRoundsRecords(log, round);
    log_so_far = log_after;
  }
  EXPECT_NE(std::hash<std::string>{}(log_so_far), log_hash_before);
  EXPECT_EQ(Hash(image), image_before);
}

// Four runs at once where there is no log yet: one of them starts it with
// its header, and every record follows whole.
TEST(SharedLog, FourRunsAtOnceStartANewLogOnce) {
  testsupport::TempDir dir;
  const std::string image = dir / "disk.img";
  testsupport::MakeImage(image, 4000);
  for (int round = 1; round <= 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::filesystem::remove(dir / "ratebox.log");
    for (const auto& run : RunsAtOnce(dir, image, round)) EXPECT_EQ(run.exit_code, 0) << run.err;
    const testsupport::LoggedRun log = testsupport::ReadLoggedRun(dir / "ratebox.log");
    EXPECT_TRUE(log.well_formed);
    ASSERT_EQ(log.drives.size(), size_t(kRuns));
    ExpectTheRoundsRecords(log, round);
  }
}

// A log that is a pipe: the run stops with the log's exit code (the message
// is checked where the stop is made), without waiting on the pipe, and the drive stays as it was.
TEST(SharedLog, ALogThatIsAPipeIsRefusedWithAMessage) {
  testsupport::TempDir dir;
  const std::string image = dir / "disk.img";
  testsupport::MakeImage(image, 4000);
  const size_t image_before = Hash(image);
  testsupport::FifoGuard pipe(dir / "ratebox.log");
  ASSERT_TRUE(pipe.made());
  const auto run = RunRatebox(UnattendedRun(image, "piped", dir / "snaps"), dir.path());
  EXPECT_FALSE(pipe.held_up()) << "the run waited on the pipe";
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_FALSE(testsupport::AnySnapShows(dir / "snaps", "Runtime error")) << "the stop is the log's own";
  EXPECT_EQ(Hash(image), image_before);
}

// A log the user named through a link is written where the link points,
// decided when the run starts; the link stays a link.
TEST(SharedLog, ALogNamedThroughALinkIsWrittenWhereItPoints) {
  testsupport::TempDir dir;
  const std::string image = dir / "disk.img";
  testsupport::MakeImage(image, 4000);
  std::filesystem::create_directory(dir / "logs");
  std::filesystem::create_symlink("logs/kept.log", dir / "ratebox.log");
  const auto run = RunRatebox(UnattendedRun(image, "linked", dir / "snaps"), dir.path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "ratebox.log"));
  EXPECT_NE(FileBytes(dir / "logs/kept.log").find("(R) linked"), std::string::npos);
}

}  // namespace
