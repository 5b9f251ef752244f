#include "host/printer.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>

#include "tests/support/limited_child.h"
#include "tests/support/run_program.h"

namespace {

namespace printer = host::printer;

bool IsGone(pid_t pid) {
  for (int tries = 0; tries < 500; ++tries) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    bool running = false;
    while (std::getline(status, line))
      if (line.rfind("State:", 0) == 0) running = line.find('Z') == std::string::npos;
    if (!running) return true;
    ::usleep(10000);
  }
  return false;
}

// A command that takes the whole printout and then never ends: the
// printer's time-out bounds the wait for it, the command and what it started
// are ended, and the failure is told as the time-out. The child's alarm
// turns a wait without end into a failure. The time-out and the grace given
// to the command's end are short here; the program's are the next test's.
TEST(PrinterCommand, TheTimeOutAlsoBoundsTheWaitForTheCommandToEnd) {
  testsupport::TempDir dir;
  const std::string pid_file = dir / "sleeper.pid";
  const int answer = testsupport::RunInChild([&] {
    ::alarm(20);
    printer::Printer device;
    std::string reason;
    if (!printer::Open("|cat > /dev/null; sleep 600 & echo $! > '" + pid_file + "'; wait", device, reason)) return 2;
    device.time_out_ms = 300;
    device.end_grace_ms = 200;
    const uint8_t bytes[] = "a printout";
    if (!printer::Send(device, bytes, sizeof bytes, reason)) return 3;
    if (printer::Close(device, reason)) return 4;
    return reason.find("did not end within") != std::string::npos ? 0 : 5;
  });
  std::ifstream pid_text(pid_file);
  pid_t sleeper = 0;
  pid_text >> sleeper;
  const bool gone = sleeper > 0 && IsGone(sleeper);
  if (sleeper > 0 && !gone) ::kill(sleeper, SIGKILL);   // leave nothing behind
  EXPECT_EQ(answer, 0);
  EXPECT_TRUE(gone) << "what the command started outlived it";
}

// A printout waits the BIOS time-out, 30 s, for a printer that takes no
// bytes or a command that does not end, then gives the command 2 s to end
// before it is killed.
TEST(PrinterCommand, APrintoutWaitsThirtySecondsAndGivesACommandTwoToEnd) {
  const printer::Printer device;
  EXPECT_EQ(device.time_out_ms, 30000);
  EXPECT_EQ(device.end_grace_ms, 2000);
}

}  // namespace
