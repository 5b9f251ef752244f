#pragma once
// An unattended test run in this process on one model drive C: (the test
// clock, the virtual pause clock): the program's test run as main would
// make it from a command tail, with the median of the passes, the drive's
// reads following the model.
#include <cstdint>
#include <functional>
#include <string>

#include "app/platform_options.h"
#include "app/program_records.h"
#include "app/run_sequence.h"
#include "host/disk.h"
#include "pc/text_console.h"
#include "settings/pass_statistic.h"
#include "tests/support/headless_front_end.h"
#include "tests/support/latency_model.h"
#include "tests/support/model_drive.h"
#include "tests/support/test_drive.h"
#include "tests/support/use_command_tail.h"
#include "tests/support/virtual_pause_clock.h"

namespace testsupport {

struct ModelDriveRun {
  app::PlatformOptions options;        // its command_tail is the run's
  int passes_of_run = 0;               // 0: the command tail's
  uint64_t drive_sectors = 0;
  LatencyModel model;
  std::function<void(TestDrive&)> then_on_the_drive;   // after the model is set, if given
};

struct ModelDriveRunEnd {
  std::string summary_lines;
  uint64_t real_waits = 0;   // 0 unless the run waited on the real clock
};

inline ModelDriveRunEnd RunOnModelDrive(const ModelDriveRun& run) {
  const VirtualPauseClock no_waits;
  StartHeadless();
  pc::con::SetTextMode();
  app::Program program;
  UseCommandTail(program.configuration, run.options.command_tail, run.options);
  program.settings.first_menu_entry = true;
  program.settings.statistic = settings::PassStatistic::Median;
  if (run.passes_of_run > 0) program.settings.passes_of_run = run.passes_of_run;
  auto drives = InstallTestDrives({{'C', run.drive_sectors}});
  FollowModel(*drives[0], run.model);
  if (run.then_on_the_drive) run.then_on_the_drive(*drives[0]);
  app::TestRun(program, {ReadTestCounts, pc::con::Delay});
  host::disk::SetDriveTable({});
  return {program.outcome.summary_lines, no_waits.RealWaits()};
}

}  // namespace testsupport
