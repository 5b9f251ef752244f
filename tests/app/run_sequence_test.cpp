// The refusals of a test run: an old DOS and too little memory.
#include "app/program.h"
#include "app/run_sequence.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "settings/run_settings.h"
#include "settings/settings_changes.h"
#include "graph/graph_screen.h"
#include "pc/graphics.h"
#include "host/clock.h"
#include "host/disk.h"
#include "pc/dos.h"
#include "frontend/frontend.h"
#include "app/platform_options.h"
#include "host/shutdown.h"
#include "measure/read_buffer.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "tests/support/test_drive.h"
#include "tests/support/virtual_pause_clock.h"
#include "tests/support/screen_text.h"
#include "tests/support/headless_front_end.h"
#include "tests/support/program_end.h"
#include "tests/support/use_command_tail.h"
#include "pc/machine_clock.h"

namespace {

using testsupport::ScreenText;

void PrepareUnattendedRun(app::Program& program) {
  testsupport::StartHeadless();
  app::ShowStopLinesOnScreen();
  app::PlatformOptions options;
  options.command_tail = "+";
  testsupport::UseCommandTail(program.configuration, options.command_tail, options);
  pc::clock::SetPauseClock(host::clock::PauseClock::Virtual);  // the pauses take no time
  program.settings.first_menu_entry = true;
  testsupport::InstallTestDrives({{'C', 20000}});
  pc::con::SetTextMode();
}

void RunOnOldDos() {
  app::Program program;
  PrepareUnattendedRun(program);
  static const host::dos::Version old{3, 30};
  pc::dos::SetDosVersion(&old);
  app::TestRun(program, measure::ProgramClock());
}

TEST(TestRunDeathTest, DosBelowFourIsAFatalStop) {
  EXPECT_EXIT(testsupport::RunAsTheProgram([&] { RunOnOldDos(); }),
      ::testing::ExitedWithCode(255), "Runtime error 255 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
}

void DumpScreenToStderr() { std::fputs(ScreenText().c_str(), stderr); }

TEST(TestRunDeathTest, TooLittleMemoryShowsTheThreeLinesAndStops) {
  EXPECT_EXIT(
      testsupport::RunAsTheProgram([&] {
        app::Program program;
        PrepareUnattendedRun(program);
        host::RegisterShutdownStep(DumpScreenToStderr);
        const uint32_t free_bytes = 65023;
        pc::dos::SetFreeMemory(&free_bytes);
        app::TestRun(program, measure::ProgramClock());
      }),
      ::testing::ExitedWithCode(255),
      "MaxAvail memory block = 65023 bytes.*MemAvail total = 65023 bytes.*"
      "Not enough memory to test 127 sector blocks\\..*Runtime error 255 at");
}

// The read buffer takes more than the largest read: its span rounded out to
// a drive's larger sectors. Room for the read alone is too little.
TEST(TestRunDeathTest, RoomForTheLargestReadButNotItsSpanStops) {
  static_assert(measure::ReadBuffer::kTakenBytes > host::disk::kLargestReadBytes);
  const auto short_bytes = static_cast<uint32_t>(measure::ReadBuffer::kTakenBytes - 1);
  EXPECT_EXIT(
      testsupport::RunAsTheProgram([&] {
        app::Program program;
        PrepareUnattendedRun(program);
        host::RegisterShutdownStep(DumpScreenToStderr);
        pc::dos::SetFreeMemory(&short_bytes);
        app::TestRun(program, measure::ProgramClock());
      }),
      ::testing::ExitedWithCode(255),
      "MaxAvail memory block = " + std::to_string(short_bytes) +
          " bytes.*Not enough memory to test 127 sector blocks\\..*Runtime error 255 at");
}

TEST(TestRun, VersionFourAndExactlyEnoughMemoryRun) {
  const testsupport::VirtualPauseClock no_waits;  // back to the real clock at the end
  app::Program program;
  PrepareUnattendedRun(program);
  const host::dos::Version four{4, 0};
  pc::dos::SetDosVersion(&four);
  const auto free_bytes = static_cast<uint32_t>(measure::ReadBuffer::kTakenBytes);
  pc::dos::SetFreeMemory(&free_bytes);
  app::TestRun(program, measure::ProgramClock());  // returns: no stop
  // The run went on to the graph, which its graph actions have closed again.
  EXPECT_FALSE(program.graph.test_date_text.empty());
  EXPECT_FALSE(pc::gfx::Active());
  pc::dos::SetDosVersion(nullptr);
  pc::dos::SetFreeMemory(nullptr);
}

// The kinds the run's screen chose come back into the settings through
// settings/'s own function, after the run's kinds of before.
TEST(TestRun, TheRunKeepsTheAnimationKindsItsScreenChose) {
  const testsupport::VirtualPauseClock no_waits;  // back to the real clock at the end
  app::Program program;
  PrepareUnattendedRun(program);
  settings::KeepAnimationHistory(program.settings, {0, 0, 0, 2, 5});
  app::TestRun(program, measure::ProgramClock());
  const std::array<uint8_t, 5>& kinds = program.settings.animation_history;
  EXPECT_EQ(kinds[2], 2);
  EXPECT_EQ(kinds[3], 5) << "the older kinds move up by one";
  EXPECT_GE(kinds[4], 1) << "one drive, one kind chosen";
  EXPECT_LE(kinds[4], 6);
  EXPECT_NE(kinds[4], 2) << "not one of the last kinds";
  EXPECT_NE(kinds[4], 5);
}

}  // namespace
