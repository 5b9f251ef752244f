#include "frontend/terminal/restore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "host/stop_signals.h"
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

}  // namespace
}  // namespace frontend::terminal
