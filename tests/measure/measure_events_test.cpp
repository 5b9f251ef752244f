// What the measurement tells, in its own terms, before any graph makes a
// drawing of it: the run begun, each drive begun, every pass timed, each
// block size done or each sweep's curve, and the drive done or given up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/run_configuration.h"
#include "host/clock.h"
#include "app/platform_options.h"
#include "measure/measure_events.h"
#include "measure/rate_curve.h"
#include "tests/measure/measure_fixture.h"
#include "pc/machine_clock.h"

namespace measuretest {
namespace {

// One event as told: its name and what it carried.
struct Told {
  std::string what;   // "run", "drive", "pass", "block", "curve", "done", "failed"
  int number = 0;     // the drive's row, the block size, or the SPB reads failed at
  char letter = 0;
  double rate_kb_s = 0;
  std::vector<double> curve_kb_s;
  measure::DriveResult result;   // done and failed: the record as told
};

Told Of(const char* what, int number = 0, char letter = 0, double rate_kb_s = 0) {
  Told t;
  t.what = what;
  t.number = number;
  t.letter = letter;
  t.rate_kb_s = rate_kb_s;
  return t;
}

class EventLog final : public measure::MeasureEvents {
 public:
  std::vector<Told> told;
  bool shown = true;   // what RunBegun answers
  double peak_kb_s = 0;
  host::clock::DateTime begun{};

  std::vector<Told> Only(const std::string& what) const {
    std::vector<Told> out;
    for (const Told& t : told)
      if (t.what == what) out.push_back(t);
    return out;
  }
  // The names in order, passes and blocks left out.
  std::vector<std::string> Outline() const {
    std::vector<std::string> out;
    for (const Told& t : told)
      if (t.what != "pass" && t.what != "block") out.push_back(t.what);
    return out;
  }

  bool RunBegun(double peak, const host::clock::DateTime& at) override {
    told.push_back(Of("run"));
    peak_kb_s = peak;
    begun = at;
    return shown;
  }
  void DriveBegun(int row, char letter) override { told.push_back(Of("drive", row, letter)); }
  void PassTimed(int spb, double rate_kb_s) override { told.push_back(Of("pass", spb, 0, rate_kb_s)); }
  void BlockDone(int spb, double rate_kb_s) override { told.push_back(Of("block", spb, 0, rate_kb_s)); }
  void CurveChanged(const std::vector<double>& rates_kb_s,
                    const std::array<std::vector<double>, measure::MaxSec>&) override {
    Told t = Of("curve");
    t.curve_kb_s = rates_kb_s;
    told.push_back(t);
  }
  void DriveDone(const measure::DriveResult& result) override {
    Told t = Of("done", 0, result.drive.letter);
    t.result = result;
    told.push_back(t);
  }
  void ReadsFailed(const measure::DriveResult& result) override {
    Told t = Of("failed", result.given_up.spb, result.drive.letter);
    t.result = result;
    told.push_back(t);
  }
};

class MeasureEventsTest : public MeasureTest {
 protected:
  void TearDown() override {
    pc::clock::SetFixedNow(nullptr);
    MeasureTest::TearDown();
  }
  void UseOrder(measure::PassOrder order) { program.configuration.platform.order = order; }
  bool MeasureTold(const std::vector<measure::DriveCalibration>& calibrations) {
    return measure::MeasureDrives(app::PlanOfRun(program.settings, program.configuration), calibrations, {events, recorder, Screen(), context}, results);
  }
  EventLog events;
};

// C: measured whole, D: given up at block size 40: its synch read there and
// every read after it fail.
TEST_F(MeasureEventsTest, BlockByBlockEachPassAndBlockIsToldThenTheDriveDoneOrItsReadsFailed) {
  auto drives = InstallTestDrives({{'C', 40000}, {'D', 40000}});
  drives[0]->cost_ms = [](uint64_t, uint32_t count) { return 0.5 + 0.01 * count; };
  for (size_t k = 39 * 2 * 2; k < 39 * 2 * 2 + 3000; ++k) drives[1]->failing_requests.insert(k);
  AddDrive('C', 2, 0, "whole");
  AddDrive('D', 2, 0, "bad");
  ASSERT_TRUE(MeasureTold({{0, 40000, 200.0}, {0, 40000, 100.0}}));
  ASSERT_EQ(results.size(), 2u);

  EXPECT_EQ(events.Outline(), (std::vector<std::string>{"run", "drive", "done", "drive", "failed"}));
  EXPECT_DOUBLE_EQ(events.peak_kb_s, 200.0 * 1.15) << "the highest peak, with the headroom of Repeat mode";
  const auto begun = events.Only("drive");
  ASSERT_EQ(begun.size(), 2u);
  EXPECT_EQ(begun[0].number, 1);
  EXPECT_EQ(begun[0].letter, 'C');
  EXPECT_EQ(begun[1].number, 2);
  EXPECT_EQ(begun[1].letter, 'D');

  // C: two passes at every block size, then the block's rate as the curve has it.
  size_t at = 2;
  for (int spb = 1; spb <= measure::MaxSec; ++spb) {
    for (int pass = 1; pass <= 2; ++pass, ++at) {
      ASSERT_EQ(events.told[at].what, "pass") << spb;
      EXPECT_EQ(events.told[at].number, spb);
      const double pass_ms = results[0].pass_times_ms[static_cast<size_t>(spb - 1)][static_cast<size_t>(pass - 1)];
      EXPECT_DOUBLE_EQ(events.told[at].rate_kb_s, measure::RateKbS(spb, pass_ms));
    }
    ASSERT_EQ(events.told[at].what, "block") << spb;
    EXPECT_EQ(events.told[at].number, spb);
    EXPECT_DOUBLE_EQ(events.told[at].rate_kb_s, results[0].curve.Rate(spb));
    ++at;
  }
  ASSERT_EQ(events.told[at].what, "done");
  const measure::DriveResult& done = events.told[at].result;
  EXPECT_TRUE(done.completed);
  EXPECT_EQ(done.drive.comment, "(R) whole") << "the entry is tagged before it is told";
  EXPECT_GT(done.averages.linear_kb_s, 0.0);
  EXPECT_EQ(events.told[at + 1].what, "drive");

  // D: 39 block sizes done, the 40th's reads failed; no "done" for it.
  EXPECT_EQ(events.Only("done").size(), 1u);
  const auto failed = events.Only("failed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].letter, 'D');
  EXPECT_EQ(failed[0].number, 40);
  EXPECT_FALSE(failed[0].result.completed);
  EXPECT_EQ(failed[0].result.drive.comment, "(R) bad");
  EXPECT_EQ(events.told.back().what, "failed");
  EXPECT_EQ(events.Only("block").size(), static_cast<size_t>(measure::MaxSec + 39));
}

TEST_F(MeasureEventsTest, AsSweepsEachSweepTellsTheWholeCurveSoFar) {
  UseOrder(measure::PassOrder::Sweep);
  auto drives = InstallTestDrives({{'C', 40000}});
  drives[0]->cost_ms = [](uint64_t, uint32_t count) { return 0.3 + 0.02 * count; };
  AddDrive('C', 3);
  ASSERT_TRUE(MeasureTold({{0, 40000, 100.0}}));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(events.Outline(), (std::vector<std::string>{"run", "drive", "curve", "curve", "curve", "done"}));
  EXPECT_TRUE(events.Only("block").empty());
  const auto curves = events.Only("curve");
  ASSERT_EQ(curves.size(), 3u);
  for (const Told& curve : curves) ASSERT_EQ(curve.curve_kb_s.size(), static_cast<size_t>(measure::MaxSec));
  // The last sweep's curve is the record's.
  for (int spb = 1; spb <= measure::MaxSec; ++spb)
    EXPECT_DOUBLE_EQ(curves.back().curve_kb_s[static_cast<size_t>(spb - 1)], results[0].curve.Rate(spb)) << spb;
  // Each curve follows its sweep's passes, SPB 1 to 127 in order.
  std::vector<int> sweep;
  for (const Told& t : events.told) {
    if (t.what == "pass") sweep.push_back(t.number);
    if (t.what != "curve") continue;
    ASSERT_EQ(sweep.size(), static_cast<size_t>(measure::MaxSec));
    for (int spb = 1; spb <= measure::MaxSec; ++spb) EXPECT_EQ(sweep[static_cast<size_t>(spb - 1)], spb);
    sweep.clear();
  }
  EXPECT_TRUE(sweep.empty());
}

TEST_F(MeasureEventsTest, ARunThatCannotBeShownReadsNothingAndTellsNoMore) {
  auto drives = InstallTestDrives({{'C', 40000}});
  AddDrive('C', 1);
  events.shown = false;
  EXPECT_FALSE(MeasureTold({{0, 40000, 100.0}}));
  EXPECT_EQ(events.Outline(), (std::vector<std::string>{"run"}));
  EXPECT_TRUE(drives[0]->requests.empty());
  EXPECT_TRUE(results.empty());
}

// The clock moves on between the drives: each record keeps the moment the
// run began, as the run was told it, and its own start.
class ClockMovingOutputs final : public measure::MeasureOutputs {
 public:
  explicit ClockMovingOutputs(host::clock::DateTime& now) : now_(now) {}
  void DriveFinished(const measure::DriveResult& result) override {
    finished.push_back(result);
    now_.minute += 7;
  }
  std::vector<measure::DriveResult> finished;

 private:
  host::clock::DateTime& now_;
};

TEST_F(MeasureEventsTest, EveryDriveOfARunKeepsTheMomentItBeganAndItsOwnStart) {
  host::clock::DateTime now{2026, 12, 21, 1, 13, 5, 9};
  const host::clock::DateTime run_began = now;
  pc::clock::SetFixedNow(&now);
  InstallTestDrives({{'C', 40000}, {'D', 40000}, {'E', 40000}});
  AddDrive('C', 1);
  AddDrive('D', 1);
  AddDrive('E', 1);
  ClockMovingOutputs outputs(now);
  ASSERT_TRUE(measure::MeasureDrives(app::PlanOfRun(program.settings, program.configuration), {{0, 40000, 100.0}, {0, 40000, 100.0}, {0, 40000, 100.0}},
                                     {events, outputs, Screen(), context}, results));
  ASSERT_EQ(outputs.finished.size(), 3u);
  EXPECT_TRUE(events.begun == run_began);
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(outputs.finished[k].run_begun == run_began);
    EXPECT_EQ(outputs.finished[k].started.minute, 5 + 7 * static_cast<int>(k)) << "each drive's own start";
    EXPECT_EQ(outputs.finished[k].started.hour, 13);
  }
}

}  // namespace
}  // namespace measuretest
