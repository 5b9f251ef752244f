// The time left of a run, worked out from the steps done so far, and the
// steps the measurement reports.
#include "measure/run_progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc/virtual_pc.h"
#include "measure/drive_measurement.h"
#include "measure/precision_target.h"
#include "app/run_screen.h"
#include "app/run_sequence.h"
#include "tests/measure/measure_fixture.h"

namespace {

using measure::DriveWork;
using measure::RunEstimate;
using measure::StepKind;
using measure::WorkStep;

// A drive whose every read costs a + b x sectors, every pause pause_ms and
// every step overhead_ms of the program's own work besides.
struct CostModel {
  const char* name;
  double a_ms, b_ms, pause_ms, overhead_ms;
  // The read pairs of single sectors cannot tell a read's fixed cost from
  // its cost by the sector: where the second is most of it, the figures
  // hold from the first probe on.
  StepKind checked_from = StepKind::Pair;
  double Read(int sectors) const { return a_ms + b_ms * sectors; }
};

// One step as the run makes it, and the time it takes.
struct SimulatedStep {
  WorkStep step;
  double took_ms;
};

// The steps of one drive's run in their order: the calibration's pairs and
// probes, then the measurement's passes, block size by block size.
std::vector<SimulatedStep> StepsOf(const DriveWork& work, const CostModel& cost) {
  std::vector<SimulatedStep> steps;
  for (int pass = 1; pass <= work.calibration_passes; ++pass)
    for (int pair = 0; pair < work.calibration_span; ++pair) {
      const double read_ms = 2 * cost.Read(1);
      steps.push_back({{StepKind::Pair, 'C', 1, pass, work.calibration_passes, 0, read_ms, 2, 2},
                       read_ms + cost.pause_ms + cost.overhead_ms});
    }
  for (int pass = 1; pass <= work.calibration_passes; ++pass)
    for (int k = 1; k <= measure::kProbesPerPass; ++k) {
      const int sectors = k < measure::kProbesPerPass ? 16 * k : 127;
      const double pause_ms = k < measure::kProbesPerPass ? cost.pause_ms : 0;
      steps.push_back({{StepKind::Probe, 'C', 1, pass, work.calibration_passes, 0, cost.Read(sectors), 1, sectors},
                       cost.Read(1) + cost.Read(sectors) + pause_ms + cost.overhead_ms});
    }
  for (int spb = 1; spb <= measure::MaxSec; ++spb)
    for (int pass = 1; pass <= work.passes; ++pass)
      steps.push_back({{StepKind::Pass, 'C', 1, pass, work.passes, spb, cost.Read(spb), 1, spb},
                       cost.Read(1) + cost.Read(spb) + cost.pause_ms + cost.overhead_ms});
  return steps;
}

const CostModel kModels[] = {
    {"a disk: quick reads, the pauses make the time", 0.1, 0.004, 20.0, 0.2},
    {"a slow drive: seeks of 8 ms", 8.0, 0.06, 20.0, 0.5},
    {"slow transfers: 1 ms a sector", 0.5, 1.0, 20.0, 0.2, StepKind::Probe},
    {"no pauses (the virtual clock moves at once)", 0.2, 0.01, 0.0, 0.1},
};

TEST(RunEstimate, EveryFigureFromTheFirstStepOnIsNearTheTimeReallyLeft) {
  const DriveWork work{5, 100, 5};
  for (const CostModel& cost : kModels) {
    SCOPED_TRACE(cost.name);
    const std::vector<SimulatedStep> steps = StepsOf(work, cost);
    double total_ms = 0;
    for (const SimulatedStep& s : steps) total_ms += s.took_ms;
    RunEstimate estimate = measure::StartEstimate({work}, 0);
    double now_ms = 0;
    bool checking = false;
    for (const SimulatedStep& s : steps) {
      now_ms += s.took_ms;
      measure::NoteStep(estimate, s.step, std::llround(now_ms));
      checking = checking || s.step.kind == cost.checked_from;
      if (!checking) continue;
      const double left_ms = total_ms - now_ms;
      const double error_ms = std::abs(static_cast<double>(measure::TimeLeftMs(estimate)) - left_ms);
      ASSERT_LE(error_ms, 0.15 * left_ms + 500.0) << "at " << now_ms << " of " << total_ms << " ms";
    }
    EXPECT_EQ(measure::TimeLeftMs(estimate), 0) << "nothing left after the last step";
  }
}

TEST(RunEstimate, TheTimeAStopLastedIsNotCountedAndTheFigureIsRightAtOnceAfter) {
  const DriveWork work{3, 100, 3};
  const CostModel& cost = kModels[0];
  const std::vector<SimulatedStep> steps = StepsOf(work, cost);
  for (const size_t stopped_before : {size_t{5}, size_t{320}, size_t{700}}) {
    SCOPED_TRACE(stopped_before);
    RunEstimate plain = measure::StartEstimate({work}, 0), stopped = measure::StartEstimate({work}, 0);
    double now_ms = 0;
    for (size_t k = 0; k < steps.size(); ++k) {
      now_ms += steps[k].took_ms;
      const double gap_ms = k >= stopped_before ? 90000.0 : 0.0;   // a minute and a half in Ctrl-Z
      measure::NoteStep(plain, steps[k].step, std::llround(now_ms));
      measure::NoteStep(stopped, steps[k].step, std::llround(now_ms + gap_ms));
      ASSERT_NEAR(static_cast<double>(measure::TimeLeftMs(stopped)), static_cast<double>(measure::TimeLeftMs(plain)), 100)
          << k;
    }
  }
}

TEST(RunEstimate, TheWorkOfTheRunFollowsTheDrivesAndTheirPasses) {
  RunEstimate estimate = measure::StartEstimate({{5, 100, 5}, {1, 19, 1}}, 0);
  const auto two_drives_ms = static_cast<double>(measure::TimeLeftMs(estimate));
  // Before any step: 20 ms a pair and a pass, the pause alone.
  EXPECT_NEAR(two_drives_ms, (500 + 19) * 20 + (5 + 1) * 127 * 20 + (40 + 8) * 20, 0.02 * two_drives_ms);
  // The first drive turns out small: it is measured with one pass.
  measure::MeasuringDrive(estimate, 1, 1);
  EXPECT_NEAR(two_drives_ms - static_cast<double>(measure::TimeLeftMs(estimate)), 4 * 127 * 20, 0.02 * two_drives_ms);
}

// A calibration that settles early (9 passes asked) tells with each pair
// the passes it takes if its leader holds, and with each probe the passes
// it made: its figure is at every step that of a calibration asked for
// those passes alone. Here a new leader in the middle of pass 2 makes it
// take 4 passes where 3 were in view.
TEST(RunEstimate, ASettlingCalibrationCountsOnlyThePassesItCanStillTake) {
  constexpr int kAsked = 9;
  const CostModel& cost = kModels[1];
  std::vector<SimulatedStep> steps = StepsOf(DriveWork{4, 100, 6}, cost);
  for (size_t k = 0; k < steps.size(); ++k) {
    WorkStep& step = steps[k].step;
    if (step.kind != StepKind::Pair) continue;
    step.passes = kAsked;
    step.passes_if_settled = k < 150 ? 3 : 4;
  }
  RunEstimate settling = measure::StartEstimate({{3, 100, 6}}, 0);
  RunEstimate three = measure::StartEstimate({{3, 100, 6}}, 0), four = measure::StartEstimate({{4, 100, 6}}, 0);
  RunEstimate every_pass_asked = measure::StartEstimate({{kAsked, 100, 6}}, 0);
  double now_ms = 0;
  for (size_t k = 0; k < steps.size(); ++k) {
    now_ms += steps[k].took_ms;
    const int64_t at_ms = std::llround(now_ms);
    for (RunEstimate* e : {&settling, &three, &four, &every_pass_asked}) measure::NoteStep(*e, steps[k].step, at_ms);
    const RunEstimate& expected = k < 150 ? three : four;
    ASSERT_EQ(measure::TimeLeftMs(settling), measure::TimeLeftMs(expected)) << "step " << k;
  }
  EXPECT_EQ(measure::TimeLeftMs(settling), 0) << "nothing left after the last step";

  // Counting every pass asked would promise 5 passes that never come.
  RunEstimate settling_at_start = measure::StartEstimate({{3, 100, 6}}, 0);
  RunEstimate asked_at_start = measure::StartEstimate({{kAsked, 100, 6}}, 0);
  measure::NoteStep(settling_at_start, steps[0].step, std::llround(steps[0].took_ms));
  WorkStep unsettled = steps[0].step;
  unsettled.passes_if_settled = 0;
  measure::NoteStep(asked_at_start, unsettled, std::llround(steps[0].took_ms));
  const double pass_of_pairs_ms = 100 * (2 * cost.Read(1) + cost.pause_ms);
  EXPECT_GT(static_cast<double>(measure::TimeLeftMs(asked_at_start) - measure::TimeLeftMs(settling_at_start)),
            5 * pass_of_pairs_ms);
}

class RunProgressMeasured : public measuretest::MeasureTest {};

TEST_F(RunProgressMeasured, EveryPassOfEveryDriveIsReportedInOrder) {
  measuretest::InstallTestDrives({{'C', 40000}, {'D', 20000}});
  AddDrive('C', 1);
  AddDrive('D', 2);
  ASSERT_TRUE(Measure(100.0, {40000, 20000}));
  const std::vector<WorkStep>& steps = Screen().steps_seen;
  ASSERT_EQ(steps.size(), 3u * 127u);
  for (size_t i = 0; i < steps.size(); ++i) {
    const WorkStep& s = steps[i];
    const bool first = i < 127;
    ASSERT_EQ(s.kind, StepKind::Pass) << i;
    ASSERT_EQ(s.drive_letter, first ? 'C' : 'D') << i;
    ASSERT_EQ(s.drive_number, first ? 1 : 2);
    ASSERT_EQ(s.passes, first ? 1 : 2);
    ASSERT_EQ(s.spb, first ? static_cast<int>(i) + 1 : static_cast<int>(i - 127) / 2 + 1) << i;
    ASSERT_EQ(s.pass, first ? 1 : static_cast<int>(i - 127) % 2 + 1) << i;
    ASSERT_EQ(s.reads, 1);
    ASSERT_EQ(s.sectors, s.spb);
  }
}

TEST_F(RunProgressMeasured, TheCalibrationReportsEveryPairAndProbeAndTheTitleNamesItsPass) {
  auto drives = measuretest::InstallTestDrives({{'C', 40000}});
  drives[0]->cost_ms = [](uint64_t, uint32_t count) { return 0.1 + 0.01 * count; };
  const settings::TestDrive& entry = AddDrive('C', 3);
  measure::DriveCalibration calibration;
  pc::SetProgress("");
  ASSERT_TRUE(measure::CalibrateDrive(entry, 1, context, Screen(), calibration));
  const std::vector<WorkStep>& steps = Screen().steps_seen;
  ASSERT_EQ(steps.size(), 3u * 100u + 3u * 8u);
  for (size_t i = 0; i < steps.size(); ++i) {
    const bool pair = i < 300;
    ASSERT_EQ(steps[i].kind, pair ? StepKind::Pair : StepKind::Probe) << i;
    ASSERT_EQ(steps[i].pass, pair ? static_cast<int>(i / 100) + 1 : static_cast<int>(i - 300) / 8 + 1) << i;
    ASSERT_EQ(steps[i].passes, 3);
    ASSERT_EQ(steps[i].sectors, pair ? 2 : ((i - 300) % 8 == 7 ? 127 : 16 * static_cast<int>((i - 300) % 8 + 1)));
  }
  EXPECT_EQ(pc::machine.progress.text.rfind("Ratebox C: calibrating, peak rate pass 3 of 3, ", 0), 0u) << pc::machine.progress.text;
  pc::SetProgress("");
}

// Toward a precision target the calibration tells what its settling rule
// can still take: 3 passes while one leader holds (of 9 asked), 2 more from
// the pass in which another took the lead, and its title counts the passes
// "of at most" those asked; its probes count the passes it made. The run's
// work starts from the 3 and the 6 sweeps before the target is tested.
TEST_F(RunProgressMeasured, ASettlingCalibrationTellsThePassesItCanStillTake) {
  struct Case {
    const char* name;
    int new_leader_pass;   // sector 70 leads from this pass on (0: never)
    int passes_made;
  };
  for (const Case c : {Case{"one leader throughout", 0, 3}, Case{"a new leader in pass 3", 3, 5}}) {
    SCOPED_TRACE(c.name);
    Reset();
    auto drives = measuretest::InstallTestDrives({{'C', 40000}});
    auto seen = std::make_shared<std::map<uint64_t, int>>();
    drives[0]->cost_ms = [c, seen](uint64_t start, uint32_t count) {
      if (start == 0) return count == 1 ? 1.0 : 0.01 * count;
      const int pass = ++(*seen)[start];
      return start == 70 && c.new_leader_pass > 0 && pass >= c.new_leader_pass ? 0.3 : start == 40 ? 0.5 : 4.0;
    };
    const settings::TestDrive& entry = AddDrive('C', 9);
    program.configuration.platform.precision_percent = 2;
    const std::vector<DriveWork> work = measure::WorkOfRun(app::PlanOfRun(program.settings, program.configuration));
    ASSERT_EQ(work.size(), 1u);
    EXPECT_EQ(work[0].calibration_passes, 3);
    EXPECT_EQ(work[0].passes, measure::kSweepsBeforeTarget);

    measure::DriveCalibration calibration;
    pc::SetProgress("");
    ASSERT_TRUE(measure::CalibrateDrive(entry, 1, context, Screen(), calibration, measure::CalibrationEnd::WhenSettled));
    ASSERT_EQ(calibration.passes_made, c.passes_made);
    const std::vector<WorkStep>& steps = Screen().steps_seen;
    ASSERT_EQ(steps.size(), static_cast<size_t>(c.passes_made) * (100 + measure::kProbesPerPass));
    for (size_t i = 0; i < steps.size(); ++i) {
      const WorkStep& step = steps[i];
      if (step.kind == StepKind::Probe) {
        ASSERT_EQ(step.passes, c.passes_made) << i;
        continue;
      }
      ASSERT_EQ(step.passes, 9) << i;
      // Sector 70's pair is the 30th of its pass (the pairs go from 99 down).
      const bool after_new_leader = c.new_leader_pass > 0 &&
                                    (step.pass > c.new_leader_pass || (step.pass == c.new_leader_pass && i % 100 >= 29));
      ASSERT_EQ(step.passes_if_settled, after_new_leader ? c.passes_made : 3) << i;
    }
    const std::string title = app::ProgressText(steps[0], 1, 0);
    EXPECT_EQ(title, "Ratebox C: calibrating, pass 1 of at most 9, 0:00 left");
    pc::SetProgress("");
  }
  // Without a target every pass asked is made and told as such.
  Reset();
  measuretest::InstallTestDrives({{'C', 40000}});
  const settings::TestDrive& entry = AddDrive('C', 2);
  measure::DriveCalibration calibration;
  ASSERT_TRUE(measure::CalibrateDrive(entry, 1, context, Screen(), calibration));
  for (const WorkStep& step : Screen().steps_seen) ASSERT_EQ(step.passes_if_settled, 0);
  EXPECT_EQ(app::ProgressText(Screen().steps_seen[0], 1, 0), "Ratebox C: calibrating, pass 1 of 2, 0:00 left");
}

}  // namespace
