#include "pc/text_console.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/clock.h"
#include "pc/display.h"
#include "pc/virtual_pc.h"
#include "pc/machine_clock.h"

namespace {

namespace con = pc::con;
using pc::machine;

std::string Row(int row) {  // 1-based screen row
  std::string text;
  for (const auto& cell : machine.text[row - 1]) text += static_cast<char>(cell.character);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class TextConsole : public ::testing::Test {
 protected:
  void SetUp() override { con::SetTextMode(); }
};

TEST_F(TextConsole, WritesInsideTheWindowWithPositionsRelativeToIt) {
  con::Window(11, 6, 20, 8);
  con::GotoXY(3, 2);
  EXPECT_EQ(con::WhereX(), 3);
  EXPECT_EQ(con::WhereY(), 2);
  con::Write("hi");
  EXPECT_EQ(Row(7).substr(12), "hi");
  con::GotoXY(11, 1);  // outside the window: ignored
  EXPECT_EQ(con::WhereX(), 5);
}

TEST_F(TextConsole, ControlCharactersActAsOnThePcConsole) {
  con::Write("abc\bX\rY\nZ");
  EXPECT_EQ(Row(1), "YbX");
  EXPECT_EQ(Row(2), " Z");  // line feed keeps the column
  con::Write("\r\b");       // backspace at the left edge stays there
  EXPECT_EQ(con::WhereX(), 1);
}

TEST_F(TextConsole, WrapsAtTheRightEdgeAndScrollsAtTheBottom) {
  con::Window(1, 1, 5, 2);
  con::Write("12345678");
  EXPECT_EQ(Row(1), "12345");
  EXPECT_EQ(Row(2), "678");
  con::Write("90");  // fills row 2; the wrap scrolls the window
  EXPECT_EQ(Row(1), "67890");
  EXPECT_EQ(Row(2), "");
  EXPECT_EQ(Row(3), "");  // nothing outside the window moved
}

TEST_F(TextConsole, ClearsWindowAndEndOfLineInTheCurrentAttribute) {
  con::Write("outside");
  con::Window(3, 2, 10, 3);
  con::TextBackground(con::Blue);
  con::ClrScr();
  EXPECT_EQ(machine.text[1][2].attribute, 0x17);
  EXPECT_EQ(Row(1), "outside");
  con::Write("abcdef");
  con::GotoXY(3, 1);
  con::ClrEol();
  EXPECT_EQ(Row(2), "  ab");
}

TEST_F(TextConsole, BadWindowsAreIgnored) {
  con::Window(5, 5, 10, 10);
  for (auto bad : {std::array{0, 1, 80, 25}, std::array{1, 1, 81, 25}, std::array{10, 1, 5, 25},
                   std::array{1, 20, 80, 26}}) {
    con::Window(bad[0], bad[1], bad[2], bad[3]);
    EXPECT_EQ(con::CurrentWindow().left, 5);
    EXPECT_EQ(con::CurrentWindow().bottom, 10);
  }
}

TEST_F(TextConsole, TextColorKeepsBackgroundAndSetsBlinkFrom16) {
  con::SetTextAttr(0x47);
  con::TextColor(con::Yellow);
  EXPECT_EQ(con::TextAttr(), 0x4E);
  con::TextColor(con::Yellow + 16);
  EXPECT_EQ(con::TextAttr(), 0xCE);
  con::TextBackground(con::Magenta);
  EXPECT_EQ(con::TextAttr(), 0xDE);
}

// A front-end that waits for its keys in real time, as a terminal does:
// it notes how long each poll was asked to wait.
class RealTimeDisplay final : public pc::Display {
 public:
  void Present(bool) override {}
  void Poll(int timeout_ms) override { polls_ms.push_back(timeout_ms); }
  void WaitRetrace() override {}
  void Tone(int, int) override {}
  void Close() override {}
  bool RealTime() const override { return true; }
  bool Headless() const override { return false; }
  std::vector<int> polls_ms;
};

// On the virtual pause clock a measurement pause before a terminal or a
// window takes no time: the keys already there are taken without waiting,
// and the clock the waits measure against moves on by the pause.
TEST(Delay, OnTheVirtualClockAFrontEndOfRealTimeIsPolledWithoutWaiting) {
  RealTimeDisplay display;
  pc::display::Attach(&display);
  pc::clock::SetPauseClock(host::clock::PauseClock::Virtual);
  const int64_t start_ms = pc::clock::MonotonicMs();
  const uint64_t real_waits_before = pc::clock::RealWaitsMade();
  con::Delay(20000);
  const int64_t waited_ms = pc::clock::MonotonicMs() - start_ms;
  pc::clock::SetPauseClock(host::clock::PauseClock::Real);
  pc::display::Attach(nullptr);
  EXPECT_EQ(display.polls_ms, std::vector<int>{0});
  EXPECT_GE(waited_ms, 20000);
  EXPECT_EQ(pc::clock::RealWaitsMade(), real_waits_before);
}

}  // namespace
