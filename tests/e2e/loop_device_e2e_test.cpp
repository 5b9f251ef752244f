// The program on real block devices: loop devices over an image file, with
// direct I/O, of 512- and of 4096-byte logical sectors, measured end to end;
// and loop devices whose figures are not a disk's (over a sparse file, over
// a file in memory, without direct I/O, of large sectors) marked as such in
// the drive table, the log, the summary line, the results file and the
// saved picture's comment.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/disk_images.h"
#include "tests/support/host_devices.h"
#include "tests/support/logged_drives.h"
#include "tests/support/run_program.h"
#include "tests/testlog/log_test_support.h"

namespace {

using nlohmann::json;

constexpr uint64_t kImageSectors = 20000;
const std::string k4096Words = "4096-byte sectors: a block that is not a whole number of them reads up to the next one";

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
  EXPECT_EQ(log.drives[0].drive_line, GetParam() == 4096 ? "Testing drive volume C: " + k4096Words
                                                         : std::string("Testing drive volume C: "));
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

enum class Backing { WrittenOnDisk, SparseOnDisk, WrittenInMemory };

struct LoopCase {
  const char* name;
  Backing backing;
  bool direct_io;
  unsigned sector_bytes;
  bool cached, holes;
  std::string listed;         // what the drive table says after the size and model
  std::string words, marks;   // after "Testing drive volume C: "; after the summary's statistic
  std::string legend_marks;   // after the comment, in the legend row and the picture's comment
};

void PrintTo(const LoopCase& c, std::ostream* out) { *out << c.name; }

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

class LoopMarksEndToEnd : public ::testing::TestWithParam<LoopCase> {};

TEST_P(LoopMarksEndToEnd, TheDriveTableTheLogTheSummaryTheResultsAndThePictureSayWhatStandsBehindTheLoop) {
  const LoopCase& c = GetParam();
  const bool in_memory = c.backing == Backing::WrittenInMemory;
  if (in_memory && !testsupport::InMemoryFs("/dev/shm")) GTEST_SKIP() << "no tmpfs at /dev/shm";
  testsupport::ImageDir images(in_memory ? "/dev/shm" : "");
  ASSERT_FALSE(images.path().empty());
  ASSERT_EQ(testsupport::InMemoryFs(images.path()), in_memory);
  const std::string image = images.File("backing.img");
  if (c.backing == Backing::SparseOnDisk) ASSERT_TRUE(testsupport::MakeSparseImage(image, kImageSectors * 512));
  else testsupport::WritePatternImage(image, kImageSectors);

  testsupport::LoopDevice loop(image, c.sector_bytes, c.direct_io);
  if (loop.path().empty()) GTEST_SKIP() << loop.why();
  const std::string dio = FileText("/sys/block/" + loop.path().substr(5) + "/loop/dio");
  if (dio != (c.direct_io ? "1" : "0")) GTEST_SKIP() << "the kernel set direct I/O " << dio << " on this loop";

  testsupport::TempDir dir;
  const auto listing = testsupport::RunRatebox({"--drive=C:" + loop.path(), "--list-drives"}, dir.path());
  ASSERT_EQ(listing.exit_code, 0) << listing.err;
  EXPECT_EQ(listing.out, "C: " + loop.path() + ", 20,000 sectors (10.2 MB), loop device of " + image + ", transport: loop: opens, " +
                             c.listed + "\n");

  const auto run = testsupport::RunRatebox(
      {"--display=headless", "--drive=C:" + loop.path(), "--json=" + (dir / "results.json"), "/c1:loop", "y", "+"},
      dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const testsupport::LoggedRun log = testsupport::ReadLoggedRun(dir / "ratebox.log");
  EXPECT_TRUE(log.well_formed);
  ASSERT_EQ(log.drives.size(), 1u);
  EXPECT_EQ(log.drives[0].drive_line, "Testing drive volume C: " + c.words);
  const json results = json::parse(testlog_test::ReadFile(dir / "results.json"));
  EXPECT_EQ(results["cached"], c.cached);
  EXPECT_EQ(results["holes"], c.holes);
  EXPECT_EQ(results["logical_sector_bytes"], c.sector_bytes);
  char averages[160];
  // The knee between the statistic and the marks, as the JSON has it.
  std::snprintf(averages, sizeof averages, "C: life %.3f area %.3f line %.3f KB/s passes 1 mean knee %d top %.3f KB/s",
                log.drives[0].numbers.averages.life_kb_s, log.drives[0].numbers.averages.area_kb_s,
                log.drives[0].numbers.averages.linear_kb_s, results["knee"]["spb"].get<int>(),
                results["knee"]["top_kb_s"].get<double>());
  EXPECT_EQ(run.out, averages + c.marks + " spread unknown: fewer than 6 passes\n");

  // The saved picture's comment is the legend row's text.
  testsupport::TempDir saved;
  const auto save = testsupport::RunRatebox(
      {"--display=headless", "--drive=C:" + loop.path(), "--keys=<F2><Esc>LOOP<Enter>q", "/c1:loop"}, saved.path());
  ASSERT_EQ(save.exit_code, 0) << save.err;
  const std::string pcx = testlog_test::ReadFile(saved / "LOOP.pcx");
  ASSERT_GT(pcx.size(), 53u);
  const std::string legend = "C: (R) loop" + c.legend_marks;
  EXPECT_EQ(pcx.substr(pcx.size() - 53, legend.size() + 1), legend + '\0');
}

INSTANTIATE_TEST_SUITE_P(
    , LoopMarksEndToEnd,
    ::testing::Values(
        LoopCase{"direct_over_a_written_file", Backing::WrittenOnDisk, true, 512, false, false, "direct reads", "",
                 "", ""},
        LoopCase{"over_a_sparse_file", Backing::SparseOnDisk, true, 512, false, true,
                 "direct reads; over a file with holes, read as zeros: its figures are not the drive's",
                 "image with holes read as zeros", " [holes]", " [holes]"},
        LoopCase{"over_a_file_in_memory", Backing::WrittenInMemory, true, 512, true, false,
                 "read through the system cache: its figures are not the drive's", "read through the system cache",
                 " [cached]", " [cached]"},
        LoopCase{"without_direct_io", Backing::WrittenOnDisk, false, 512, true, false,
                 "read through the system cache: its figures are not the drive's", "read through the system cache",
                 " [cached]", " [cached]"},
        LoopCase{"of_4096_byte_sectors", Backing::WrittenOnDisk, true, 4096, false, false,
                 "direct reads [4096-byte sectors]", k4096Words, " [4096-byte sectors]", " [4K]"}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

}  // namespace
