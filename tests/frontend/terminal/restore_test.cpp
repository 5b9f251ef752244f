#include "frontend/terminal/restore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/shutdown.h"
#include "host/stop_signals.h"
#include "tests/support/program_end.h"
#include "tests/support/run_program.h"
#include "tests/support/limited_child.h"
#include "tests/support/signal_soon.h"

namespace frontend::terminal {
namespace {

std::vector<int> undone;

TEST(TerminalRestore, UndoStepsRunNewestFirstAndOnlyOnce) {
  undone.clear();
  Takeover takeover;
  PushUndo(takeover, [](Takeover&) { undone.push_back(1); });
  PushUndo(takeover, [](Takeover&) { undone.push_back(2); });
  PushUndo(takeover, [](Takeover&) { undone.push_back(3); });
  UnwindUndo(takeover);
  EXPECT_EQ(undone, (std::vector<int>{3, 2, 1}));
  UnwindUndo(takeover);
  EXPECT_EQ(undone.size(), 3u);
}

TEST(TerminalRestore, LeaveCodesEndTheFrameAndGoBelowTheScreen) {
  char buffer[64];
  size_t length = FormatLeaveCodes(buffer, sizeof buffer, 24, false);
  EXPECT_EQ(std::string(buffer, length), "\x1b[?2026l\x1b[?2004l\x1b[0m\x1b[?25h\x1b[25;1H\r\n");
  length = FormatLeaveCodes(buffer, sizeof buffer, 39, true);
  EXPECT_EQ(std::string(buffer, length), "\x1b[?2026l\x1b[?2004l\x1b[0m\x1b[?25h\x1b[0 q\x1b[40;1H\r\n");
  // A buffer too small is filled, never overrun, and ends in a NUL.
  char small[12];
  small[11] = 'x';
  length = FormatLeaveCodes(small, 11, 24, true);
  EXPECT_EQ(length, 10u);
  EXPECT_EQ(small[10], '\0');
  EXPECT_EQ(small[11], 'x');
}

// A terminal that takes no more (here a pipe nobody reads) while an ending
// signal comes: the write stops there, also when the signal cut it short
// after part of the bytes went, so that the end is not held back.
TEST(TerminalRestore, AWriteStopsAtAnEndingSignalAlsoWhenCutShort) {
  for (const bool blocking : {true, false}) {
    SCOPED_TRACE(blocking ? "a descriptor that blocks" : "one that does not");
    const int code = testsupport::RunInChild([blocking] {
      int ends[2];
      if (pipe2(ends, blocking ? 0 : O_NONBLOCK) != 0) return 2;
      host::stop_signals::Install();
      testsupport::SendSignalSoon(SIGTERM);
      const std::string bytes(1 << 20, 'x');  // more than the pipe holds
      const bool written = WriteAll(ends[1], bytes);
      return !written && host::stop_signals::EndDue() ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
  }
}

// Once the end has come, the shutdown chain's writes to a terminal that
// takes nothing give up after the time they are given, also on a
// descriptor that blocks (where the terminal could not be opened again
// without blocking); the end is then the signal's as ever. The test gives
// them 0.2 s; the program's own writes take the default, its 2 s.
TEST(TerminalRestore, TheEndsWritesGiveUpWhenTheTerminalTakesNothing) {
  EXPECT_EQ(kEndsWritesGiveUpMs, 2000);
  constexpr int kGivenMs = 200;
  static int full_pipe = -1;
  static int mark_fd = -1;
  testsupport::TempDir dir;
  const std::string mark_path = dir / "mark.txt";
  const auto started = std::chrono::steady_clock::now();
  const int code = testsupport::RunInChild([&mark_path] {
    int ends[2];
    if (pipe(ends) != 0) return 2;
    const std::string fill(1 << 16, 'x');
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
    while (write(ends[1], fill.data(), fill.size()) > 0) {
    }
    fcntl(ends[1], F_SETFL, 0);  // full, and blocking again
    full_pipe = ends[1];
    mark_fd = open(mark_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    host::stop_signals::Install();
    host::RegisterShutdownStep([] {
      const char codes[] = "\x1b[0m\x1b[?25h";
      const bool written = WriteAll(full_pipe, codes, sizeof codes - 1, kGivenMs);
      const char* mark = written ? "written\n" : "given up\n";
      [[maybe_unused]] const ssize_t n = write(mark_fd, mark, std::strlen(mark));
    });
    testsupport::RunAsTheProgram([] {
      raise(SIGTERM);
      host::EndProgram(0);
    });
  });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("the child ended %.2f s after its start (its writes given %.1f s)\n", seconds, kGivenMs / 1000.0);
  EXPECT_EQ(code, 128 + SIGTERM);
  std::ifstream mark(mark_path);
  std::string text((std::istreambuf_iterator<char>(mark)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "given up\n");
}

}  // namespace
}  // namespace frontend::terminal
