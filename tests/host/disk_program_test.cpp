// The drives as the real program sees them: --list-drives, and a run that
// reads an image leaves its bytes as they were.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/disk_images.h"
#include "tests/support/run_program.h"

namespace {

// Starts the real program on image files made for the test and checks its exit code and what it
// prints or leaves behind. The listings are compared as whole texts, so wording, digit grouping
// and drive order all count. The run that reads an image is judged by the image itself, whose
// digest and write time are taken before the program starts.
TEST(DiskProgram, ListDrivesShowsEachNamedDriveAndWhyOneCannotBeOpened) {
  testsupport::ImageDir dir;
  const std::string floppy = dir.File("floppy.img");
  testsupport::WritePatternImage(floppy, 2880);
  const std::string big = dir.File("big.img");
  ASSERT_TRUE(testsupport::MakeSparseImage(big, 3'000'000'000'000ull));

  // The letter given in lower case comes out as D:, and the missing image on E: gets a line of its
  // own while the exit code stays 0.
  const testsupport::ProgramRun run = testsupport::RunRatebox(
      {"--list-drives", "--drive=C:" + floppy, "--drive=d:" + big, "--drive=E:" + dir.File("typo.img")});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "C: " + floppy + ", 2,880 sectors (1.5 MB), transport: file: opens, direct reads\n" +
                         "D: " + big + ", 5,859,375,000 sectors (3.0 TB), transport: file: opens, direct reads; an image with holes, read as " +
                         "zeros: its figures are not the drive's\n" +
                         "E: " + dir.File("typo.img") + ", size unknown: cannot be opened, gone: there is no " +
                         dir.File("typo.img") + " (unplugged, or a wrong path); name it again with --drive=E:PATH\n");
}

TEST(DiskProgram, ARunReadsTheImageAndLeavesItAsItWas) {
  testsupport::ImageDir dir;
  const std::string image = dir.File("disk.img");
  testsupport::WritePatternImage(image, 4096);
  const uint64_t before = testsupport::FileDigest(image);
  // The digest shows changed bytes; the write time also shows a write that put the same bytes
  // back.
  const auto modified = std::filesystem::last_write_time(image);

  const testsupport::ProgramRun run =
      testsupport::RunRatebox({"--display=headless", "--drive=C:" + image, "--snap=" + dir.File("snaps"), "/c1", "+"});
  // A run that failed early would leave the image alone too, so the two checks below mean
  // something only when this one holds.
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(testsupport::FileDigest(image), before);
  EXPECT_EQ(std::filesystem::last_write_time(image), modified);
}

TEST(DiskProgram, ListDrivesCountsOneSectorAsOne) {
  testsupport::ImageDir dir;
  const std::string one = dir.File("one.img");
  testsupport::WritePatternImage(one, 1);
  const testsupport::ProgramRun run = testsupport::RunRatebox({"--list-drives", "--drive=C:" + one});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "C: " + one + ", 1 sector (512 bytes), transport: file: opens, direct reads\n");
}

}  // namespace
