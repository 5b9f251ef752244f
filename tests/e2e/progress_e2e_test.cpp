// The progress line of a run as it comes: it names the drive while
// calibrating, and every time-left figure is near the time the run really
// had left, also after the run was stopped (as Ctrl-Z stops it) and
// continued. The run is the program's test run in this process on the
// model drive of the test clock (tests/support/model_drive.h): every read
// takes the model's time, every pause its 20 ms, and the stop 5 s, all on
// the virtual clock, so that "really left" is exact and the test waits for
// none of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "app/platform_options.h"
#include "app/run_configuration.h"
#include "app/run_sequence.h"
#include "host/clock.h"
#include "host/disk.h"
#include "pc/virtual_pc.h"
#include "measure/interval_timer.h"
#include "measure/measure_context.h"
#include "pc/text_console.h"
#include "settings/run_settings.h"
#include "tests/support/headless_front_end.h"
#include "tests/support/model_drive.h"
#include "tests/support/use_command_tail.h"
#include "tests/support/virtual_pause_clock.h"
#include "pc/machine_clock.h"

namespace {

struct ShownLine {
  double at_s = 0;   // since the start
  std::string text;
};

// The run's progress lines as they change, seen after every read and every
// pause, and its one stop: stop_at_s after the start, in a pause, it is
// stopped for stop_s.
struct Watch {
  int64_t start_ms = 0;
  uint64_t generation_seen = 0;
  std::vector<ShownLine> lines;
  double stop_at_s = 0;
  double stop_s = 0;
  double stopped_at_s = -1;   // when it was stopped; -1 while it was not
  double last_pause_end_s = 0;

  double Now() const { return static_cast<double>(pc::clock::MonotonicMs() - start_ms) / 1000.0; }
  void Look() {
    const pc::ProgressLine& progress = pc::machine.progress;
    if (progress.generation == generation_seen) return;
    generation_seen = progress.generation;
    lines.push_back({Now(), progress.text});
  }
};
Watch* watching = nullptr;

// The run's pause: the console's, then a look at the line; the stop comes
// in the first pause past its time.
void WatchedPause(int ms) {
  pc::con::Delay(ms);
  if (watching->stopped_at_s < 0 && watching->Now() >= watching->stop_at_s) {
    watching->stopped_at_s = watching->Now();
    pc::clock::SleepMs(static_cast<int>(watching->stop_s * 1000));
  }
  watching->Look();
  watching->last_pause_end_s = watching->Now();
}

TEST(ProgressEndToEnd, AFivePassRunNamesItsDriveWhileCalibratingAndEveryTimeLeftIsNearTheTruth) {
  const testsupport::VirtualPauseClock no_waits;
  testsupport::StartHeadless();
  pc::con::SetTextMode();
  app::Program program;
  app::PlatformOptions options;
  options.command_tail = "/c5 +";
  testsupport::UseCommandTail(program.configuration, options.command_tail, options);
  program.settings.first_menu_entry = true;
  program.settings.passes_of_run = 5;
  auto drives = testsupport::InstallTestDrives({{'C', 50000}});
  testsupport::LatencyModel model;
  model.base_us = 500;
  model.per_sector_us = 4;
  testsupport::FollowModel(*drives[0], model);
  const auto read_cost_ms = drives[0]->cost_ms;
  // Stopped for 5 s in the measurement: the figures before did not know of
  // it, those after must not count it.
  Watch watch;
  watch.stop_at_s = 14.0;
  watch.stop_s = 5.0;
  watching = &watch;
  drives[0]->cost_ms = [read_cost_ms](uint64_t start, uint32_t count) {
    const double ms = read_cost_ms(start, count);
    watching->Look();
    return ms;
  };
  testsupport::test_counts = 0;
  watch.start_ms = pc::clock::MonotonicMs();
  app::TestRun(program, {testsupport::ReadTestCounts, WatchedPause});
  watching = nullptr;
  EXPECT_EQ(pc::machine.progress.text, "") << "the status line is cleared at the measurement's end";
  host::disk::SetDriveTable({});
  EXPECT_EQ(no_waits.RealWaits(), 0u);

  // The last pause follows the last pass.
  const double end_s = watch.last_pause_end_s;
  const std::regex figure(R"(^Ratebox C: (calibrating, (peak rate )?pass [1-5] of 5|block size \d+ of 127), (\d+):(\d\d) left$)");
  int calibrating = 0, measuring = 0;
  for (const ShownLine& line : watch.lines) {
    if (line.text.empty()) continue;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line.text, match, figure)) << line.text;
    (match[1].str().rfind("calibrating", 0) == 0 ? calibrating : measuring) += 1;
    const double shown_s = std::stoi(match[3].str()) * 60 + std::stoi(match[4].str());
    const bool before_stop = line.at_s <= watch.stopped_at_s;
    const double left_s = end_s - line.at_s - (before_stop ? watch.stop_s : 0.0);
    EXPECT_LE(std::abs(shown_s - left_s), 0.25 * left_s + 3.0)
        << line.text << " at " << line.at_s << " s, " << left_s << " s really left";
  }
  EXPECT_GT(calibrating, 3) << "the title is there from the calibration's start";
  EXPECT_GT(measuring, 3);
  ASSERT_GE(watch.stopped_at_s, 0.0);
  EXPECT_LT(watch.stopped_at_s, end_s) << "the stop came before the end";
}

}  // namespace
