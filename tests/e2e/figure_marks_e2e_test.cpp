// Figures that are not the drive's own, and the statistic and passes of a
// run, end to end: what the real program writes to the log's drive line,
// the saved picture's comment, the summary line and the results file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/disk_images.h"
#include "tests/support/logged_drives.h"
#include "tests/support/run_program.h"
#include "tests/support/results_schema.h"
#include "tests/testlog/log_test_support.h"

namespace {

using nlohmann::json;
using testlog_test::ReadFile;

enum class Image { DenseInMemory, SparseOnDisk, DenseOnDisk };

struct MarkCase {
  const char* name;
  Image image;
  bool cached, holes;
  std::string words, marks;   // after "Testing drive volume C: "; after the summary's statistic
};

void PrintTo(const MarkCase& c, std::ostream* out) { *out << c.name; }

constexpr uint64_t kImageSectors = 20000;

class FigureMarksEndToEnd : public ::testing::TestWithParam<MarkCase> {};

TEST_P(FigureMarksEndToEnd, TheDriveLineTheSavedPictureTheSummaryAndTheResultsFileSayIt) {
  const MarkCase& c = GetParam();
  if (c.image == Image::DenseInMemory && !testsupport::InMemoryFs("/dev/shm")) GTEST_SKIP() << "no tmpfs at /dev/shm";
  testsupport::ImageDir images(c.image == Image::DenseInMemory ? "/dev/shm" : "");
  ASSERT_FALSE(images.path().empty());
  ASSERT_FALSE(testsupport::InMemoryFs(images.path()) && c.image != Image::DenseInMemory);
  const std::string image = images.File("c.img");
  if (c.image == Image::SparseOnDisk) ASSERT_TRUE(testsupport::MakeSparseImage(image, kImageSectors * 512));
  else testsupport::WritePatternImage(image, kImageSectors);

  // An unattended run: the log, the results file and the summary line.
  testsupport::TempDir dir;
  const auto run = testsupport::RunRatebox(
      {"--display=headless", "--drive=C:" + image, "--json=" + (dir / "results.json"), "/c1:marked", "y", "+"},
      dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const testsupport::LoggedRun log = testsupport::ReadLoggedRun(dir / "ratebox.log");
  EXPECT_TRUE(log.well_formed);
  ASSERT_EQ(log.drives.size(), 1u);
  EXPECT_EQ(log.drives[0].drive_line, "Testing drive volume C: " + c.words);
  EXPECT_EQ(log.drives[0].comment, "(R) marked");
  const json results = json::parse(ReadFile(dir / "results.json"));
  EXPECT_EQ(testsupport::ResultsSchemaProblems(ReadFile(dir / "results.json")), "");
  EXPECT_EQ(results["cached"], c.cached);
  EXPECT_EQ(results["holes"], c.holes);
  // One line, as the log has the averages, then the marks and the spread.
  char averages[160];
  // The knee between the statistic and the marks, as the JSON has it.
  std::snprintf(averages, sizeof averages, "C: life %.3f area %.3f line %.3f KB/s passes 1 mean knee %d top %.3f KB/s",
                log.drives[0].numbers.averages.life_kb_s, log.drives[0].numbers.averages.area_kb_s,
                log.drives[0].numbers.averages.linear_kb_s, results["knee"]["spb"].get<int>(),
                results["knee"]["top_kb_s"].get<double>());
  EXPECT_EQ(run.out, averages + c.marks + " spread unknown: fewer than 6 passes\n");

  // A run that saves its graph (F2, then named): the picture's comment is
  // the legend row's text.
  testsupport::TempDir saved;
  const auto save = testsupport::RunRatebox(
      {"--display=headless", "--drive=C:" + image, "--keys=<F2><Esc>MARKED<Enter>q", "/c1:marked"}, saved.path());
  ASSERT_EQ(save.exit_code, 0) << save.err;
  EXPECT_EQ(save.out, "") << "no summary without +";
  const std::string pcx = ReadFile(saved / "MARKED.pcx");
  ASSERT_GT(pcx.size(), 53u);
  const std::string trailer = pcx.substr(pcx.size() - 53);
  EXPECT_EQ(trailer.substr(0, 3), "C: ");
  const std::string legend = "(R) marked" + c.marks;
  EXPECT_EQ(trailer.substr(3, legend.size() + 1), legend + '\0') << trailer;
}

INSTANTIATE_TEST_SUITE_P(
    , FigureMarksEndToEnd,
    ::testing::Values(
        MarkCase{"tmpfs_image", Image::DenseInMemory, true, false, "read through the system cache", " [cached]"},
        MarkCase{"sparse_image", Image::SparseOnDisk, false, true, "image with holes read as zeros", " [holes]"},
        MarkCase{"written_image_on_disk", Image::DenseOnDisk, false, false, "", ""}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return std::string(info.param.name); });

// The log's times are the medians of the passes the results file holds, to
// the log's decimals; both and the drive line name the statistic.
TEST(StatisticEndToEnd, AMedianRunLogsTheMedianOfEveryBlockSizesPasses) {
  testsupport::ImageDir images;
  const std::string image = images.File("c.img");
  testsupport::WritePatternImage(image, 40000);
  testsupport::TempDir dir;
  const auto run = testsupport::RunRatebox({"--display=headless", "--statistic=median", "--drive=C:" + image,
                                            "--json=" + (dir / "results.json"), "/c4", "y", "+"},
                                           dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const testsupport::LoggedRun log = testsupport::ReadLoggedRun(dir / "ratebox.log");
  ASSERT_EQ(log.drives.size(), 1u);
  EXPECT_EQ(log.drives[0].drive_line, "Testing drive volume C: median of passes");
  EXPECT_EQ(log.drives[0].numbers.passes, 4);
  const json results = json::parse(ReadFile(dir / "results.json"));
  EXPECT_EQ(testsupport::ResultsSchemaProblems(ReadFile(dir / "results.json")), "");
  EXPECT_EQ(results["statistic"], "median");
  EXPECT_EQ(results["passes"], 4);
  ASSERT_EQ(results["blocks"].size(), 127u);
  double total_ms = 0;
  for (size_t i = 0; i < 127; ++i) {
    std::vector<double> pass_ms = results["blocks"][i]["pass_ms"].get<std::vector<double>>();
    ASSERT_EQ(pass_ms.size(), 4u);
    for (const double ms : pass_ms) total_ms += ms;
    std::sort(pass_ms.begin(), pass_ms.end());
    const double median_ms = (pass_ms[1] + pass_ms[2]) / 2;
    EXPECT_NEAR(log.drives[0].numbers.time_ms[i], median_ms, 5.000001e-7) << "SPB " << i + 1;
  }
  // The life average stays every byte over the time of every pass.
  EXPECT_NEAR(log.drives[0].numbers.total_time_ms, total_ms, 1e-5);
  EXPECT_NE(run.out.find(" passes 4 median knee "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" spread unknown: fewer than 6 passes; the life average counts every pass\n"),
            std::string::npos)
      << run.out;
}

// --passes stands for every drive in place of the switches; a drive too
// small for them still makes as many whole passes as it holds.
TEST(PassesEndToEnd, FifteenPassesUnlessTheDriveCannotHoldThem) {
  struct Case {
    uint64_t size_sectors;
    int passes;
  };
  const Case cases[] = {{130000, 15}, {20000, 2}};   // a pass reads 8,128 sectors
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size_sectors);
    testsupport::TempDir dir;
    testsupport::MakeImage(dir / "c.img", c.size_sectors);
    const auto run = testsupport::RunRatebox(
        {"--display=headless", "--passes=15", "--drive=C:" + (dir / "c.img"), "/c3", "y", "+"}, dir.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const testsupport::LoggedRun log = testsupport::ReadLoggedRun(dir / "ratebox.log");
    EXPECT_TRUE(log.well_formed);
    ASSERT_EQ(log.drives.size(), 1u);
    EXPECT_EQ(log.drives[0].numbers.passes, c.passes);
    EXPECT_EQ(log.drives[0].numbers.total_bytes, static_cast<uint64_t>(c.passes) * 4161536u);
    EXPECT_NE(run.out.find(" passes " + std::to_string(c.passes) + " mean"), std::string::npos) << run.out;
  }
}

// The menu shows --passes as the passes' default; a number chosen at the
// menu afterwards is the one the run makes.
TEST(PassesEndToEnd, TheMenuShowsTheRunsPassesAndAChoiceThereTakesOver) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "c.img", 200000);
  const auto run = testsupport::RunRatebox({"--display=headless", "--passes=15", "--snap=" + (dir / "snaps"),
                                            "--drive=C:" + (dir / "c.img"), "--keys=<Right><Right>p2<Enter>ly<Enter>g<Esc>q"},
                                           dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(testsupport::AnySnapShows(dir / "snaps", "(default = 15)"));
  const testsupport::LoggedRun log = testsupport::ReadLoggedRun(dir / "ratebox.log");
  ASSERT_EQ(log.drives.size(), 1u);
  EXPECT_EQ(log.drives[0].numbers.passes, 2);
}

// With --json=- standard output holds the results file's lines alone; the
// summary goes to standard error.
TEST(SummaryEndToEnd, ResultsOnStandardOutputSendTheSummaryToStandardError) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "c.img", 20000);
  const auto run = testsupport::RunRatebox(
      {"--display=headless", "--drive=C:" + (dir / "c.img"), "--json=-", "/c1", "+"}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(json::parse(run.out)["drive"], "C");   // one JSON line, nothing else
  EXPECT_EQ(testsupport::ResultsSchemaProblems(run.out), "");
  EXPECT_EQ(run.err.rfind("C: life ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(" passes 1 mean knee "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" KB/s [holes] spread unknown: fewer than 6 passes\n"), std::string::npos) << run.err;
}

}  // namespace
