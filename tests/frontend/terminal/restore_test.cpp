#include "frontend/terminal/restore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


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

}  // namespace
}  // namespace frontend::terminal
