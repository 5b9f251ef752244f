// A run toward a precision target on a drive whose latency is known (0.6 ms
// + 17 us a sector, stalls that come again and again), against a 99-pass
// median run of the same model drive in the same minutes: where the stalls
// leave the median alone the target is met and the curve stays on the long
// run's; where the drive is slow half of the time it is not, and the
// outputs say so, never calling such figures precise. Both runs are the
// program's test run in this process on the model drive of the test clock
// (tests/support/model_drive.h): each read takes the model's time, and the
// budget is spent on that clock. Only ratios within the runs are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/platform_options.h"
#include "host/disk.h"
#include "tests/support/disk_images.h"
#include "tests/support/model_drive.h"
#include "tests/support/model_drive_run.h"
#include "tests/support/run_program.h"
#include "tests/testlog/log_test_support.h"

namespace {

using nlohmann::json;

// 99 passes need 99 x 8,128 sectors at least; the test drive holds no data.
constexpr uint64_t kDriveSectors = 1000000;
constexpr uint64_t kBaseUs = 600, kPerSectorUs = 17;
// A sweep is a calibration read and a timed read at each of 127 block sizes.
constexpr uint64_t kReadsPerSweep = 2 * 127;
constexpr int kReferencePasses = 99;
constexpr double kTargetPercent = 2;

// The model drive, slow by stall_us for reads reads of every every_reads
// from read from on.
testsupport::LatencyModel Stalled(uint64_t from, uint64_t reads, uint64_t stall_us, uint64_t every_reads) {
  testsupport::LatencyModel model;
  model.base_us = kBaseUs;
  model.per_sector_us = kPerSectorUs;
  model.stall_from_read = from;
  model.stall_reads = reads;
  model.stall_us = stall_us;
  model.stall_every_reads = every_reads;
  return model;
}

// 0.2 s every sweep, in step with the sweeps: four reads 50 ms slower, so
// the same two block sizes are slow in every sweep.
testsupport::LatencyModel StallOnceASweep() { return Stalled(1, 4, 50000, kReadsPerSweep); }

// 1 s every 7 s: 100 reads 10 ms slower every 5,100 reads (about 6 s of
// reads of 1.2 ms on the mean between them).
testsupport::LatencyModel SecondStallEverySevenSeconds() { return Stalled(2500, 100, 10000, 5100); }

// Slow half of the time, out of step with the sweeps: 125 of every 250
// reads 1 ms slower.
testsupport::LatencyModel SlowHalfOfTheTime() { return Stalled(0, 125, 1000, 250); }

struct RunOutputs {
  json results;
  std::string log;
  std::string summary;
};

// One unattended run on a fresh model drive (its reads counted from 0
// again), with a precision target or as 99 median passes made in order.
RunOutputs RunOnModel(const testsupport::LatencyModel& model, bool toward_target, measure::PassOrder order,
               const testsupport::TempDir& dir, int budget_s = measure::kDefaultBudgetS) {
  // The log goes to ratebox.log in the current folder.
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  testsupport::ModelDriveRun run;
  run.options.command_tail = "/c y +";
  run.options.json_file = dir / "results.json";
  std::filesystem::remove(dir / "results.json");
  std::filesystem::remove(dir / "ratebox.log");
  if (toward_target) {
    run.options.precision_percent = kTargetPercent;
    run.options.budget_s = budget_s;
  } else {
    run.options.order = order;
    run.passes_of_run = kReferencePasses;
  }
  run.drive_sectors = kDriveSectors;
  run.model = model;
  const testsupport::ModelDriveRunEnd end = testsupport::RunOnModelDrive(run);
  std::filesystem::current_path(was);
  RunOutputs outputs;
  outputs.results = json::parse(testlog_test::ReadFile(dir / "results.json"), nullptr, false);
  outputs.log = testlog_test::ReadFile(dir / "ratebox.log");
  outputs.summary = end.summary_lines;
  EXPECT_EQ(end.real_waits, 0u) << "the run waited on the real clock";
  return outputs;
}

// The block sizes whose time is more than 10% off the reference's.
std::vector<int> BlocksOff(const json& run, const json& reference) {
  std::vector<int> off;
  for (size_t i = 0; i < 127; ++i) {
    const double ms = run["blocks"][i]["ms"].get<double>(), reference_ms = reference["blocks"][i]["ms"].get<double>();
    if (std::abs(ms - reference_ms) > 0.1 * reference_ms) off.push_back(static_cast<int>(i + 1));
  }
  return off;
}

std::string Listed(const std::vector<int>& blocks) {
  std::string text;
  for (const int spb : blocks) text += " " + std::to_string(spb);
  return text;
}

struct StallCase {
  const char* name;
  testsupport::LatencyModel (*model)();
  // The reference is made in an order the stall cannot keep step with.
  measure::PassOrder reference_order;
};

void PrintTo(const StallCase& c, std::ostream* out) { *out << c.name; }

class PrecisionOnTheModelDrive : public ::testing::TestWithParam<StallCase> {};

TEST_P(PrecisionOnTheModelDrive, TheTargetIsMetAndTheCurveStaysOnTheLongRun) {
  const StallCase& c = GetParam();
  testsupport::TempDir dir;
  const RunOutputs reference = RunOnModel(c.model(), false, c.reference_order, dir);
  const RunOutputs precise = RunOnModel(c.model(), true, measure::PassOrder::Sweep, dir);
  ASSERT_FALSE(reference.results.is_discarded());
  ASSERT_FALSE(precise.results.is_discarded());
  ASSERT_EQ(reference.results["passes"], kReferencePasses);
  const std::vector<int> off = BlocksOff(precise.results, reference.results);
  EXPECT_LE(off.size(), 1u) << "off the 99-pass run at" << Listed(off);
  const json& precision = precise.results["precision"];
  EXPECT_EQ(precision["target_percent"], kTargetPercent);
  EXPECT_EQ(precision["met"], true);
  EXPECT_EQ(precision["blocks_not_met"], json::array());
  EXPECT_EQ(precise.results["statistic"], "median");
  EXPECT_EQ(precise.results["order"], "sweep");
  EXPECT_NE(precise.log.find("precision 2% met"), std::string::npos);
  EXPECT_NE(precise.summary.find(" [precision 2% met]"), std::string::npos) << precise.summary;
  // Fewer sweeps than the reference's passes, and every pass kept.
  int most = 0;
  for (const json& block : precise.results["blocks"]) {
    EXPECT_EQ(block["passes"], block["pass_ms"].size());
    EXPECT_GE(block["passes"].get<int>(), precise.results["passes"].get<int>());
    most = std::max(most, block["passes"].get<int>());
  }
  EXPECT_LT(precise.results["total_bytes"].get<double>(), reference.results["total_bytes"].get<double>() / 3);
  if (most > precise.results["passes"].get<int>()) {
    EXPECT_NE(precise.log.find("passes vary: " + std::to_string(precise.results["passes"].get<int>()) + " to " +
                               std::to_string(most)),
              std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    , PrecisionOnTheModelDrive,
    ::testing::Values(StallCase{"a_stall_in_step_with_the_sweeps", StallOnceASweep, measure::PassOrder::Block},
                      StallCase{"a_second_stall_every_seven_seconds", SecondStallEverySevenSeconds,
                                measure::PassOrder::Sweep}),
    [](const ::testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

// Slow half of the time the passes never agree to 2%: the budget ends the
// run, and every output says the target was not met.
TEST(PrecisionOnASlowModelDrive, ADriveSlowHalfOfTheTimeDoesNotMeetTheTarget) {
  testsupport::TempDir dir;
  const RunOutputs run = RunOnModel(SlowHalfOfTheTime(), true, measure::PassOrder::Sweep, dir, 30);
  ASSERT_FALSE(run.results.is_discarded());
  const json& precision = run.results["precision"];
  EXPECT_EQ(precision["met"], false);
  EXPECT_FALSE(precision["blocks_not_met"].empty());
  const std::string not_met = "precision 2% not met at " + std::to_string(precision["blocks_not_met"].size()) +
                              (precision["blocks_not_met"].size() == 1 ? " block size" : " block sizes");
  EXPECT_NE(run.log.find("Testing drive volume C: median of passes; passes made as sweeps; "), std::string::npos);
  EXPECT_NE(run.log.find(not_met), std::string::npos);
  EXPECT_NE(run.summary.find(" [" + not_met + "]"), std::string::npos) << run.summary;
  for (const std::string& said : {run.log, run.summary, run.results.dump()})
    EXPECT_EQ(said.find("precise"), std::string::npos) << said.substr(0, 400);
}

}  // namespace
