// The intervals of the medians the results file gives, against what they
// claim: on the model drive, with reads now and then slowed from outside
// the drive as a busy machine slows them, the intervals of short runs hold
// the median of a long sweep made of the same drive; and on a loop device of
// 4096-byte sectors, where SPB 7 and SPB 8 are both one 4096-byte read
// (neither copied inside its timed interval), each median lies within the
// other's interval.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/platform_options.h"
#include "host/disk.h"
#include "measure/rate_statistics.h"
#include "tests/support/disk_images.h"
#include "tests/support/host_devices.h"
#include "tests/support/model_drive.h"
#include "tests/support/model_drive_run.h"
#include "tests/support/results_schema.h"
#include "tests/support/run_program.h"
#include "tests/testlog/log_test_support.h"

namespace {

using nlohmann::json;

// The USB-stick-like model drive: 0.6 ms + 17 us a sector.
testsupport::LatencyModel UsbStick() {
  testsupport::LatencyModel model;
  model.base_us = 600;
  model.per_sector_us = 17;
  return model;
}

// One read in ten 0.5 ms slower, from outside the drive, as a shared
// machine makes them: drawn from the run's own seeded generator.
void SlowSomeReadsFromOutside(testsupport::TestDrive& drive, uint32_t seed) {
  auto model_ms = drive.cost_ms;
  auto random = std::make_shared<std::mt19937>(seed);
  drive.cost_ms = [model_ms, random](uint64_t start, uint32_t count) {
    const double extra_ms = (*random)() % 10 == 0 ? 0.5 : 0.0;
    return model_ms(start, count) + extra_ms;
  };
}

// The results line of an unattended run in this process on the model drive
// (the test clock), passes made as sweeps with their median.
json RunModelDrive(int passes, uint32_t seed, const testsupport::TempDir& dir) {
  testsupport::ModelDriveRun run;
  run.options.command_tail = "/c +";
  const std::string results = dir / ("results-" + std::to_string(seed) + ".json");
  run.options.json_file = results;
  run.options.order = measure::PassOrder::Sweep;
  run.passes_of_run = passes;
  run.drive_sectors = 2'000'000;
  run.model = UsbStick();
  run.then_on_the_drive = [seed](testsupport::TestDrive& drive) { SlowSomeReadsFromOutside(drive, seed); };
  EXPECT_EQ(testsupport::RunOnModelDrive(run).real_waits, 0u);
  return json::parse(testlog_test::ReadFile(results), nullptr, false);
}

TEST(MedianIntervalEndToEnd, NinePassIntervalsHoldTheMedianOfALongSweep) {
  testsupport::TempDir dir;
  const json reference = RunModelDrive(99, 1, dir);
  ASSERT_FALSE(reference.is_discarded());
  ASSERT_EQ(reference["blocks"].size(), 127u);
  std::string lines;   // the runs' lines, line N the run N - 1's: checked against the schema at once
  for (uint32_t run = 0; run < 10; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const json line = RunModelDrive(9, 100 + run, dir);
    ASSERT_FALSE(line.is_discarded());
    lines += line.dump() + "\n";
    int held = 0;
    std::string missed;
    for (size_t i = 0; i < 127; ++i) {
      const double median_ms = measure::MedianMs(reference["blocks"][i]["pass_ms"].get<std::vector<double>>());
      const json& interval = line["blocks"][i]["median_ci_ms"];
      ASSERT_EQ(interval.size(), 2u);
      if (interval[0].get<double>() <= median_ms && median_ms <= interval[1].get<double>()) ++held;
      else missed += " SPB " + std::to_string(i + 1);
    }
    EXPECT_GE(held, 115) << "90% of 127 block sizes; missed:" << missed;   // 114.3 is 90%
  }
  EXPECT_EQ(testsupport::ResultsSchemaProblems(lines), "");
}

// Real reads on the real clock, where the machine's own time is the point:
// passes made as sweeps, so that whatever slows the machine meets both
// block sizes alike. A shared machine can still slow a few reads of one
// block size alone: the claim is a 95% interval's, so one run of three that
// shows it is enough, and each run's figures are printed.
TEST(MedianIntervalEndToEnd, OnA4096ByteSectorDriveSpb7AndSpb8AreOneRead) {
  testsupport::ImageDir images;
  ASSERT_FALSE(images.path().empty());
  const std::string image = images.File("disk.img");
  testsupport::WritePatternImage(image, 80000);   // room for 9 passes of 8,128 sectors
  testsupport::LoopDevice loop(image, 4096);
  if (loop.path().empty()) GTEST_SKIP() << loop.why();
  bool each_within_the_other = false;
  for (int run_number = 1; run_number <= 3 && !each_within_the_other; ++run_number) {
    const std::string results = images.File("results-" + std::to_string(run_number) + ".json");
    const auto run = testsupport::RunRatebox({"--display=headless", "--drive=C:" + loop.path(), "--passes=9",
                                              "--order=sweep", "--statistic=median", "--json=" + results, "/c", "+"},
                                             images.path());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const json line = json::parse(testlog_test::ReadFile(results), nullptr, false);
    ASSERT_FALSE(line.is_discarded());
    ASSERT_EQ(line["logical_sector_bytes"], 4096);
    ASSERT_EQ(line["passes"], 9);
    const json& spb7 = line["blocks"][6];
    const json& spb8 = line["blocks"][7];
    const double median7 = measure::MedianMs(spb7["pass_ms"].get<std::vector<double>>());
    const double median8 = measure::MedianMs(spb8["pass_ms"].get<std::vector<double>>());
    auto within = [](double ms, const json& interval) {
      return interval[0].get<double>() <= ms && ms <= interval[1].get<double>();
    };
    each_within_the_other = within(median7, spb8["median_ci_ms"]) && within(median8, spb7["median_ci_ms"]);
    std::printf("run %d: SPB 7 median %.6f ms in %s, SPB 8 median %.6f ms in %s\n", run_number, median7,
                spb7["median_ci_ms"].dump().c_str(), median8, spb8["median_ci_ms"].dump().c_str());
    // The passes in ns are the same readings at the clock's own grain.
    for (size_t pass = 0; pass < 9; ++pass)
      EXPECT_NEAR(spb7["pass_ns"][pass].get<double>() / 1e6, spb7["pass_ms"][pass].get<double>(), 0.000839);
  }
  EXPECT_TRUE(each_within_the_other);
}

}  // namespace
