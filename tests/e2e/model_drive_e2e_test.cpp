// The program on a drive whose latency is known: a FUSE file system whose
// every read busy-waits a base time and so much a sector. A stall in the
// middle of the measurement (reads 10 ms slower for about 0.8 s) falls on a
// few block sizes' passes alone when the passes of a block size are made
// back to back, and the median of the passes cannot take it out: the curve
// spikes. Made as sweeps, it falls on one pass of many block sizes, and the
// median keeps the curve on the model. Only ratios within one run are
// checked; no time is. (Block by block, a busy machine is such a stall too:
// its curve is checked only for the spike.)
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

class ModelDriveEndToEnd : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelDriveEndToEnd, TheMedianCurveFollowsTheModelUnlessAStallFallsOnWholeBlockSizes) {
  const ModelCase& c = GetParam();
  if (c.sweep && !ProgramHasOrder()) GTEST_SKIP() << "needs --order=sweep";
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::MakeSparseImage(dir / "model.img", kImageBytes));
  testsupport::ModelDriveMount mount(dir / "model.img", dir / "mnt", c.model());
  if (!mount.mounted()) GTEST_SKIP() << mount.why();

  std::vector<std::string> arguments{"--display=headless", "--drive=C:" + mount.served_file(), "--statistic=median",
                                     "--passes=" + std::to_string(kPasses), "--json=" + (dir / "results.json")};
  if (c.sweep) arguments.push_back("--order=sweep");
  arguments.insert(arguments.end(), {"/c", "+"});
  const auto run = testsupport::RunRatebox(arguments, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const json results = json::parse(testlog_test::ReadFile(dir / "results.json"));
  ASSERT_EQ(results["passes"], kPasses);
  ASSERT_FALSE(results["cached"]);
  ASSERT_EQ(results["blocks"].size(), 127u);
  std::vector<double> ms;
  for (const json& block : results["blocks"]) ms.push_back(block["ms"].get<double>());

  const double adjacent = LargestAdjacentRatio(ms);
  if (c.spikes) {
    EXPECT_GT(adjacent, 3.0);
    return;
  }
  EXPECT_LE(adjacent, 1.3);
  for (int spb = 1; spb <= 127; ++spb) {
    const double ratio = ms[static_cast<size_t>(spb - 1)] / ModelMs(spb);
    EXPECT_GE(ratio, 0.85) << "SPB " << spb;
    EXPECT_LE(ratio, 1.15) << "SPB " << spb;
  }
}

INSTANTIATE_TEST_SUITE_P(
    , ModelDriveEndToEnd,
    ::testing::Values(ModelCase{"a_stall_spikes_passes_made_block_by_block", WithStall, false, true},
                      ModelCase{"a_stall_leaves_passes_made_as_sweeps_on_the_model", WithStall, true, false},
                      ModelCase{"a_slow_start_is_over_before_the_sweeps", WithSlowStart, true, false}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

}  // namespace
