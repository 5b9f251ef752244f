// The program on a drive whose latency is known: a FUSE file system whose
// every read busy-waits a base time and so much a sector. A stall in the
// middle of the measurement (reads 10 ms slower for about 0.8 s) falls on a
// few block sizes' passes alone when the passes of a block size are made
// back to back, and the median of the passes cannot take it out: the curve
// spikes. Made as sweeps, it falls on one pass of many block sizes, and the
// median keeps the curve on the model. Only ratios within one run are
// checked; no time is.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/disk_images.h"
#include "tests/support/host_devices.h"
#include "tests/support/run_program.h"
#include "tests/testlog/log_test_support.h"

namespace {

using nlohmann::json;

// Nine passes need 9 x 8,128 sectors at least: 40 MB holds them.
constexpr uint64_t kImageBytes = 40ull << 20;
constexpr int kPasses = 9;
constexpr uint64_t kBaseUs = 1000, kPerSectorUs = 8;

testsupport::LatencyModel Model() {
  testsupport::LatencyModel model;
  model.base_us = kBaseUs;
  model.per_sector_us = kPerSectorUs;
  return model;
}

// The calibration makes about 1,950 reads and the measurement 2 a timed
// read, 2,286 in all: from read 3,000 on, 70 reads 10 ms slower are a stall
// of about 0.8 s in its middle.
testsupport::LatencyModel WithStall() {
  testsupport::LatencyModel model = Model();
  model.stall_from_read = 3000;
  model.stall_reads = 70;
  model.stall_us = 10000;
  return model;
}

// The same drive slow for its first 600 reads, all of them calibration's.
testsupport::LatencyModel WithSlowStart() {
  testsupport::LatencyModel model = Model();
  model.slow_start_reads = 600;
  model.slow_start_us = 5000;
  return model;
}

double ModelMs(int spb) { return static_cast<double>(kBaseUs + kPerSectorUs * static_cast<uint64_t>(spb)) / 1000.0; }

double LargestAdjacentRatio(const std::vector<double>& ms) {
  double largest = 1;
  for (size_t i = 1; i < ms.size(); ++i) largest = std::max(largest, std::max(ms[i], ms[i - 1]) / std::min(ms[i], ms[i - 1]));
  return largest;
}

bool ProgramHasOrder() { return testsupport::RunRatebox({"--help"}).out.find("--order") != std::string::npos; }

struct ModelCase {
  const char* name;
  testsupport::LatencyModel (*model)();
  bool sweep;
  bool spikes;   // else the curve stays on the model
};

void PrintTo(const ModelCase& c, std::ostream* out) { *out << c.name; }

// One unattended run on a fresh mount of the model drive (its reads
// counted from 0 again): the median time of every block size and the time
// of every pass, or why there are none.
struct ModelRun {
  std::vector<double> ms;
  std::vector<std::vector<double>> pass_ms;
  std::string skip, failure;
};

ModelRun MeasureModelDrive(const ModelCase& c) {
  ModelRun got;
  testsupport::TempDir dir;
  if (!testsupport::MakeSparseImage(dir / "model.img", kImageBytes)) {
    got.failure = "no image";
    return got;
  }
  testsupport::ModelDriveMount mount(dir / "model.img", dir / "mnt", c.model());
  if (!mount.mounted()) {
    got.skip = mount.why();
    return got;
  }
  std::vector<std::string> arguments{"--display=headless", "--drive=C:" + mount.served_file(), "--statistic=median",
                                     "--passes=" + std::to_string(kPasses), "--json=" + (dir / "results.json")};
  if (c.sweep) arguments.push_back("--order=sweep");
  arguments.insert(arguments.end(), {"/c", "+"});
  // Made as sweeps, on the real clock: every read then follows its 20 ms
  // pause as the first read of a sweep does, so that none stands apart.
  const auto run = c.sweep ? testsupport::RunRateboxOnRealClock(arguments, dir.path())
                           : testsupport::RunRatebox(arguments, dir.path());
  const json results = json::parse(testlog_test::ReadFile(dir / "results.json"), nullptr, false);
  if (run.exit_code != 0 || results.is_discarded() || results["passes"] != kPasses || results["cached"] != false ||
      results["blocks"].size() != 127u) {
    got.failure = "exit code " + std::to_string(run.exit_code) + ": " + run.err;
    return got;
  }
  for (const json& block : results["blocks"]) {
    got.ms.push_back(block["ms"].get<double>());
    got.pass_ms.push_back(block["pass_ms"].get<std::vector<double>>());
  }
  return got;
}

// The run's level: the median over block sizes of time / model, which
// holds FUSE's own time and the machine's pace.
double Level(const std::vector<double>& ms) {
  std::vector<double> ratio;
  for (int spb = 1; spb <= 127; ++spb) ratio.push_back(ms[static_cast<size_t>(spb - 1)] / ModelMs(spb));
  std::sort(ratio.begin(), ratio.end());
  return ratio[ratio.size() / 2];
}

// The share of the passes more than 15% above the model at the run's
// level, the stall's own left out (each timed read of it comes with its
// calibration read). A shared machine has stretches of its own in which
// every read is slower, and a run with more than 5% such passes is too busy
// to tell the model from the machine.
double SlowPassShare(const ModelRun& run, const testsupport::LatencyModel& model) {
  const double level = Level(run.ms);
  size_t slow = 0, all = 0;
  for (int spb = 1; spb <= 127; ++spb)
    for (const double ms : run.pass_ms[static_cast<size_t>(spb - 1)]) {
      ++all;
      if (ms > 1.15 * level * ModelMs(spb)) ++slow;
    }
  const size_t stalled = static_cast<size_t>(model.stall_reads / 2);
  return static_cast<double>(slow > stalled ? slow - stalled : 0) / static_cast<double>(all);
}
constexpr double kBusyMachineShare = 0.05;

// What a run that stays on the model shows, or what it missed by: no block
// quicker than the model (each read waits for it), every block within 15%
// of the model at the run's level, and no adjacent ratio above 1.3.
std::string OffTheModel(const std::vector<double>& ms) {
  const double level = Level(ms);
  std::string off;
  for (int spb = 1; spb <= 127; ++spb) {
    const double r = ms[static_cast<size_t>(spb - 1)] / ModelMs(spb);
    if (r < 0.99 || r / level < 0.85 || r / level > 1.15)
      off += " SPB " + std::to_string(spb) + " at " + std::to_string(r) + " of the model;";
  }
  const double adjacent = LargestAdjacentRatio(ms);
  if (adjacent > 1.3) off += " largest adjacent ratio " + std::to_string(adjacent) + ";";
  return off.empty() ? off : "level " + std::to_string(level) + ":" + off;
}

class ModelDriveEndToEnd : public ::testing::TestWithParam<ModelCase> {};

// A stall is the drive's own and comes at the same read every run: it
// spikes a curve made block by block every time, and a curve made as sweeps
// must stay on the model whenever the machine lets the model show (up to
// three runs are made to find such a moment).
TEST_P(ModelDriveEndToEnd, TheMedianCurveFollowsTheModelUnlessAStallFallsOnWholeBlockSizes) {
  const ModelCase& c = GetParam();
  if (c.sweep && !ProgramHasOrder()) GTEST_SKIP() << "needs --order=sweep";
  constexpr int kAttempts = 3;
  std::string busy;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    const ModelRun run = MeasureModelDrive(c);
    if (!run.skip.empty()) GTEST_SKIP() << run.skip;
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    if (c.spikes) {
      EXPECT_GT(LargestAdjacentRatio(run.ms), 3.0);
      return;
    }
    const double share = SlowPassShare(run, c.model());
    if (share <= kBusyMachineShare) {
      EXPECT_EQ(OffTheModel(run.ms), "") << std::to_string(100 * share) << "% of the passes slow";
      return;
    }
    busy += " " + std::to_string(100 * share) + "%";
  }
  GTEST_SKIP() << "the machine was too busy to time the model drive: slow passes in the runs" << busy;
}

INSTANTIATE_TEST_SUITE_P(
    , ModelDriveEndToEnd,
    ::testing::Values(ModelCase{"a_stall_spikes_passes_made_block_by_block", WithStall, false, true},
                      ModelCase{"a_stall_leaves_passes_made_as_sweeps_on_the_model", WithStall, true, false},
                      ModelCase{"a_slow_start_is_over_before_the_sweeps", WithSlowStart, true, false}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

}  // namespace
