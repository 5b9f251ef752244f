// --compare as the program runs it, on records of the model drive (0.6 ms
// + 17 us a sector, 9 passes of the median made as sweeps) measured by the
// program's test run in this process on the test clock, where every read
// takes the model's time: two runs of one model are the same, a model 5%
// slower in its base and per-sector times is found slower at a tolerance
// of 2%. The table, the exit codes, the comparison's line against the
// schema, the pictures read back by independent readers, and the orderly
// refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/platform_options.h"
#include "host/disk.h"
#include "tests/support/model_drive.h"
#include "tests/support/model_drive_run.h"
#include "tests/support/results_schema.h"
#include "tests/support/run_program.h"
#include "tests/testlog/log_test_support.h"

namespace {

constexpr uint64_t kDriveSectors = 9 * 8128 + 1000;

testsupport::LatencyModel UsbStick(double slower_by) {
  testsupport::LatencyModel model;
  model.base_us = uint64_t(600 * slower_by + 0.5);
  model.per_sector_us = uint64_t(17 * slower_by + 0.5);
  return model;
}

// One unattended run of 9 median sweeps on a fresh model drive, its line
// appended to json_file.
void MeasureModel(const testsupport::LatencyModel& model, const std::string& json_file) {
  testsupport::ModelDriveRun run;
  run.options.command_tail = "/c n +";
  run.options.json_file = json_file;
  run.options.order = measure::PassOrder::Sweep;
  run.passes_of_run = 9;
  run.drive_sectors = kDriveSectors;
  run.model = model;
  testsupport::RunOnModelDrive(run);
}

class CompareEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    MeasureModel(UsbStick(1.0), *dir_ / "first.json");
    MeasureModel(UsbStick(1.0), *dir_ / "again.json");
    MeasureModel(UsbStick(1.05), *dir_ / "slower.json");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string In(const std::string& name) { return *dir_ / name; }
  static testsupport::TempDir* dir_;
};
testsupport::TempDir* CompareEndToEnd::dir_ = nullptr;

TEST_F(CompareEndToEnd, TwoRunsOfOneModelAreTheSameAndAFivePercentSlowerOneIsFoundAtTwoPercent) {
  const auto same = testsupport::RunRatebox({"--compare=" + In("first.json"), "--compare=" + In("again.json")});
  EXPECT_EQ(same.exit_code, 0) << same.out << same.err;
  EXPECT_NE(same.out.find("overall: same (0 slower, 0 undecided of 4 bands of 1 record)"), std::string::npos) << same.out;

  const auto slower = testsupport::RunRatebox(
      {"--compare=" + In("first.json"), "--compare=" + In("slower.json"), "--tolerance=2", "--json=" + In("cmp.json")});
  EXPECT_EQ(slower.exit_code, 3) << slower.out << slower.err;
  for (const char* band : {"1-8 ", "9-32 ", "33-64 ", "65-127 "}) {
    const size_t row = slower.out.find(In("slower.json:1") + "  " + band);
    ASSERT_NE(row, std::string::npos) << band << "\n" << slower.out;
    EXPECT_NE(slower.out.substr(row, slower.out.find('\n', row) - row).find("slower"), std::string::npos) << slower.out;
  }
  const std::string line = testlog_test::ReadFile(In("cmp.json"));
  EXPECT_EQ(testsupport::ResultsSchemaProblems(line), "");
  EXPECT_NE(line.find("\"kind\":\"comparison\""), std::string::npos);
  EXPECT_NE(line.find("\"exit_code\":3"), std::string::npos);
}

// The pictures: the records' graph in all four formats, the ratio by band
// beside the PNG and the SVG; each read back by a reader of Debian's.
TEST_F(CompareEndToEnd, ThePicturesAreTheRecordsGraphAndTheRatioByBand) {
  const auto run = testsupport::RunRatebox({"--compare=" + In("first.json"), "--compare=" + In("again.json"),
                                            "--compare=" + In("slower.json"), "--picture=" + In("cmp.png"),
                                            "--picture=" + In("cmp.svg"), "--picture=" + In("cmp.pcx"),
                                            "--picture=" + In("cmp.eps")});
  EXPECT_EQ(run.exit_code, 3) << run.err;
  for (const char* picture : {"cmp.png", "cmp-ratio.png", "cmp.pcx"}) {
    const auto read = testsupport::RunProgram("/usr/bin/identify", {"-format", "%w %h", In(picture)});
    EXPECT_EQ(read.out, "640 480") << picture << ": " << read.err;
  }
  for (const char* picture : {"cmp.svg", "cmp-ratio.svg"}) {
    const auto read = testsupport::RunProgram("/usr/bin/xmllint", {"--noout", In(picture)});
    EXPECT_EQ(read.exit_code, 0) << picture << ": " << read.err;
  }
  // The SVG's letters stand one to a tspan: its text is what is left
  // between the tags.
  std::string ratio;
  bool in_tag = false;
  for (const char c : testlog_test::ReadFile(In("cmp-ratio.svg"))) {
    if (c == '<' || c == '>') in_tag = c == '<';
    else if (!in_tag) ratio += c;
  }
  for (const char* band : {"SPB 1-8", "SPB 9-32", "SPB 33-64", "SPB 65-127"})
    EXPECT_NE(ratio.find(band), std::string::npos) << band;
  const auto eps = testsupport::RunProgram("/usr/bin/gs", {"-q", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", In("cmp.eps")});
  EXPECT_EQ(eps.exit_code, 0) << eps.err;
}

TEST_F(CompareEndToEnd, WhatCannotBeComparedIsRefusedInWordsWithExitCodeOne) {
  testlog_test::WriteFile(In("broken.json"), "{\"kind\":\"drive\",\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string said;
  };
  const Case cases[] = {
      {{"--compare=" + In("first.json"), "--compare=" + In("none.json")}, "--compare: " + In("none.json") + ": no such file"},
      {{"--compare=" + In("first.json"), "--compare=" + In("broken.json")}, In("broken.json") + " line 1: not a JSON object"},
      {{"--compare=" + In("first.json")}, "needs two records at least"},
      {{"--compare=" + In("first.json"), "--compare=" + In("first.json:2")}, In("first.json") + ":2: the file holds 1 drive lines"},
      {{"--compare=" + In("first.json"), "--compare=" + In("again.json"), "--drive=C:" + In("first.json")}, "cannot be given with --drive"},
      {{"--compare=" + In("first.json"), "--compare=" + In("again.json"), "/d"}, "the drive switch /D"},
      {{"--compare=" + In("first.json"), "--compare=" + In("again.json"), "+"}, "cannot be given with +"},
      {{"--compare=" + In("first.json"), "--tolerance=0"}, "--tolerance wants a number from 0.1 to 50"},
  };
  for (const Case& c : cases) {
    const auto run = testsupport::RunRatebox(c.arguments);
    EXPECT_EQ(run.exit_code, 1) << c.said;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("Runtime error"), std::string::npos) << run.err;
  }
}

}  // namespace
