// The refusals of a test run: an old DOS and too little memory.
#include "app/test_run.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "app/command_line.h"
#include "app/test_settings.h"
#include "graph/graph_screen.h"
#include "platform/dos.h"
#include "platform/frontend.h"
#include "platform/options.h"
#include "platform/shutdown.h"
#include "platform/text_console.h"
#include "platform/virtual_pc.h"
#include "tests/support/test_drive.h"

namespace {

// Flattens the text screen into one string, each row ended by a newline. Attributes are dropped,
// so what is matched against it sees characters only.
std::string ScreenText() {
  std::string text;
  for (const auto& row : platform::pc.text) {
    for (const auto& cell : row) text += static_cast<char>(cell.character);
    text += '\n';
  }
  return text;
}

void PrepareUnattendedRun() {
  std::string why;
  platform::frontend::Start(platform::frontend::Kind::Headless, why);
  platform::PlatformOptions options;
  options.command_tail = "+";
  platform::SetRunOptions(options);
  app::SplitCommandLine(options.command_tail);
  app::settings.first_menu_entry = true;
  testsupport::InstallTestDrives({{'C', 20000}});
  platform::con::SetTextMode();
}

// Called only inside EXPECT_EXIT, so the old version is set in the child process and does not
// reach the other tests.
void RunOnOldDos() {
  PrepareUnattendedRun();
  static const platform::dos::Version old{3, 30};
  platform::dos::SetDosVersion(&old);
  app::TestRun();
}

TEST(TestRunDeathTest, DosBelowFourIsAFatalStop) {
  EXPECT_EXIT(RunOnOldDos(),
      ::testing::ExitedWithCode(255), "Runtime error 255 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
}

// A death test matches its pattern against the child's stderr alone, so the screen has to be
// copied there before the child exits.
void DumpScreenToStderr() { std::fputs(ScreenText().c_str(), stderr); }

TEST(TestRunDeathTest, TooLittleMemoryShowsTheThreeLinesAndStops) {
  EXPECT_EXIT(
      {
        PrepareUnattendedRun();
        platform::RegisterShutdownStep(DumpScreenToStderr);
        const uint32_t free_bytes = 65023;
        platform::dos::SetFreeMemory(&free_bytes);
        app::TestRun();
      },
      ::testing::ExitedWithCode(255),
      "MaxAvail memory block = 65023 bytes.*MemAvail total = 65023 bytes.*"
      "Not enough memory to test 127 sector blocks\\..*Runtime error 255 at");
}

TEST(TestRun, VersionFourAndExactlyEnoughMemoryRun) {
  PrepareUnattendedRun();
  const platform::dos::Version four{4, 0};
  platform::dos::SetDosVersion(&four);
  const uint32_t free_bytes = app::kReadBufferBytes;
  platform::dos::SetFreeMemory(&free_bytes);
  // Emptied first, so that the text found after the run can only have come from this run.
  graph::TestDateText.clear();
  app::TestRun();  // returns: no stop
  // The run went on to the graph, which its graph actions have closed again.
  EXPECT_FALSE(graph::TestDateText.empty());
  EXPECT_FALSE(graph::GraphActive);
  // Unlike the death tests, this one runs in the test process itself, and the addresses handed
  // over are those of its own locals, so both are replaced before it returns.
  platform::dos::SetDosVersion(nullptr);
  platform::dos::SetFreeMemory(nullptr);
}

}  // namespace
