// The program on a drive whose latency is known: every read takes a base
// time and so much a sector. A stall in the middle of the measurement
// (reads 10 ms slower for about 0.36 s) falls on a few block sizes' passes
// alone when the passes of a block size are made back to back, and the
// median of the passes cannot take it out: the curve spikes. Made as
// sweeps, it falls on one pass of many block sizes, and the median keeps the
// curve on the model. Only ratios within one run are checked; no time is.
//
// The stall made block by block is run as the program, on the model drive
// of a FUSE file system (its reads busy-waited, timed on the real clock,
// the pauses on the virtual one): the one case that shows a real drive's
// stall coming through the kernel into the program's curve. The sweeps run
// the program's test run in this process on the model drive of the test
// clock (tests/support/model_drive.h), where each read takes the model's
// time exactly: on the real clock a curve made as sweeps needs every read
// to follow a real 20 ms pause, lest the first read of a sweep stand apart,
// and a shared machine's own stretches of slow reads hide the model.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/platform_options.h"
#include "host/disk.h"
#include "tests/support/disk_images.h"
#include "tests/support/host_devices.h"
#include "tests/support/model_drive.h"
#include "tests/support/model_drive_run.h"
#include "tests/support/run_program.h"
#include "tests/testlog/log_test_support.h"

namespace {

using nlohmann::json;

// Nine passes need 9 x 8,128 sectors at least: 40 MB holds them.
constexpr uint64_t kImageBytes = 40ull << 20;
constexpr int kPasses = 9;
// Quick reads beside the stall, so that the drive on the file system takes
// about a second in all.
constexpr uint64_t kBaseUs = 50, kPerSectorUs = 2;

testsupport::LatencyModel Model() {
  testsupport::LatencyModel model;
  model.base_us = kBaseUs;
  model.per_sector_us = kPerSectorUs;
  return model;
}

// The calibration makes about 1,950 reads and the measurement 2 a timed
// read, 2,286 in all: from read 3,000 on, 36 reads 10 ms slower are a stall
// of about 0.36 s in its middle, which holds every pass of one block size
// or more (18 reads) when they are made back to back.
testsupport::LatencyModel WithStall() {
  testsupport::LatencyModel model = Model();
  model.stall_from_read = 3000;
  model.stall_reads = 36;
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

enum class Served : uint8_t {
  ProgramOnFuseDrive,   // the program, its reads through the kernel
  InProcess,            // the program's test run, on the test clock
};

struct ModelCase {
  const char* name;
  testsupport::LatencyModel (*model)();
  bool sweep;
  bool spikes;   // else the curve stays on the model
  Served served;
};

void PrintTo(const ModelCase& c, std::ostream* out) { *out << c.name; }

// One unattended run on a fresh model drive (its reads counted from 0
// again): the median time of every block size, or why there is none.
struct ModelRun {
  std::vector<double> ms;
  std::string skip, failure;
};

// The block sizes' times of a results file, or what was wrong with it.
ModelRun TimesOfResults(const std::string& path) {
  ModelRun got;
  const json results = json::parse(testlog_test::ReadFile(path), nullptr, false);
  if (results.is_discarded() || results["passes"] != kPasses || results["cached"] != false ||
      results["blocks"].size() != 127u) {
    got.failure = "no results of " + std::to_string(kPasses) + " passes at 127 block sizes in " + path;
    return got;
  }
  for (const json& block : results["blocks"]) got.ms.push_back(block["ms"].get<double>());
  return got;
}

ModelRun MeasureOnFuseDrive(const ModelCase& c, const testsupport::TempDir& dir) {
  ModelRun got;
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
  const auto run = testsupport::RunRatebox(arguments, dir.path());
  if (run.exit_code != 0) {
    got.failure = "exit code " + std::to_string(run.exit_code) + ": " + run.err;
    return got;
  }
  return TimesOfResults(dir / "results.json");
}

// The same run as the command line above asks for, made by the program's
// test run on a test drive that follows the model on the test clock.
ModelRun MeasureInProcess(const ModelCase& c, const testsupport::TempDir& dir) {
  testsupport::ModelDriveRun run;
  run.options.command_tail = "/c +";
  run.options.json_file = dir / "results.json";
  run.options.order = c.sweep ? measure::PassOrder::Sweep : measure::PassOrder::Block;
  run.passes_of_run = kPasses;
  run.drive_sectors = kImageBytes / host::disk::kSectorBytes;
  run.model = c.model();
  const testsupport::ModelDriveRunEnd end = testsupport::RunOnModelDrive(run);
  ModelRun got = TimesOfResults(dir / "results.json");
  if (end.real_waits != 0) got.failure += " (the run waited on the real clock)";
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
// spikes a curve made block by block, and a curve made as sweeps stays on
// the model.
TEST_P(ModelDriveEndToEnd, TheMedianCurveFollowsTheModelUnlessAStallFallsOnWholeBlockSizes) {
  const ModelCase& c = GetParam();
  testsupport::TempDir dir;
  const ModelRun run =
      c.served == Served::InProcess ? MeasureInProcess(c, dir) : MeasureOnFuseDrive(c, dir);
  if (!run.skip.empty()) GTEST_SKIP() << run.skip;
  ASSERT_TRUE(run.failure.empty()) << run.failure;
  if (c.spikes)
    EXPECT_GT(LargestAdjacentRatio(run.ms), 3.0);
  else
    EXPECT_EQ(OffTheModel(run.ms), "");
}

INSTANTIATE_TEST_SUITE_P(
    , ModelDriveEndToEnd,
    ::testing::Values(
        ModelCase{"a_stall_spikes_passes_made_block_by_block", WithStall, false, true, Served::ProgramOnFuseDrive},
        ModelCase{"a_stall_leaves_passes_made_as_sweeps_on_the_model", WithStall, true, false, Served::InProcess},
        ModelCase{"a_slow_start_is_over_before_the_sweeps", WithSlowStart, true, false, Served::InProcess}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

}  // namespace
