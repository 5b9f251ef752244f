#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "host/clock.h"
#include "pc/key_codes.h"
#include "pc/display.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "tests/support/headless_front_end.h"
#include "tests/support/virtual_pause_clock.h"
#include "pc/machine_clock.h"

namespace {

namespace kb = pc::keyboard;

TEST(Keyboard, PlainScriptKeysSurviveAFlushAndComeWhenAskedFor) {
  pc::machine.keys.clear();
  kb::SetScript(pc::keys::ParseKeyScript("x<F2>").keys);
  EXPECT_FALSE(kb::KeyWaiting());  // typed only when the program waits
  kb::Flush();
  EXPECT_EQ(kb::TakeKey(), 'x');
  EXPECT_EQ(kb::TakeKey(), 0);
  EXPECT_EQ(kb::TakeKey(), 60);
}

TEST(Keyboard, TimedKeysArriveOnTheirOwnAndAFlushAfterWorkDiscardsThem) {
  const testsupport::VirtualPauseClock virtual_clock;
  pc::machine.keys.clear();
  kb::SetScript(pc::keys::ParseKeyScript("<Wait:30>a<Wait:900>b").keys);
  pc::con::Delay(40);
  EXPECT_TRUE(kb::KeyWaiting());
  pc::con::Delay(600);  // the program's own work, longer than half a second
  kb::Flush();  // a eaten, as a real key would be
  EXPECT_EQ(kb::TakeKey(), 'b');
}

// A display shown in real time over a slow link: drawing takes its time,
// and so do the waits (on the virtual clock the test sets).
class SlowDisplay final : public pc::Display {
 public:
  void Present(bool) override { pc::clock::SleepMs(drawing_ms); }
  void Poll(int timeout_ms) override { pc::clock::SleepMs(timeout_ms); }
  void WaitRetrace() override { pc::clock::SleepMs(14); }
  void Tone(int, int) override {}
  void Close() override {}
  bool RealTime() const override { return true; }
  bool Headless() const override { return false; }
  int drawing_ms = 0;
};

// A flush keeps what was typed ahead unless the program did more than half
// a second of work of its own since it last read a key; beeps and drawing
// are no work, and a key read starts the count afresh. A paste stays
// whatever came before.
TEST(Keyboard, AFlushDiscardsOnlyKeysTypedAheadOverHalfASecondOfWork) {
  const testsupport::VirtualPauseClock virtual_clock;
  SlowDisplay display;
  pc::display::Attach(&display);
  const struct {
    const char* what;
    int work_ms_before_read, beep_ms, drawing_ms, work_ms;
    bool paste, kept;
  } cases[] = {
      {"nothing done", 0, 0, 0, 0, false, true},
      {"400 ms of work", 0, 0, 0, 400, false, true},
      {"600 ms of work", 0, 0, 0, 600, false, false},
      {"a two-second beep, 400 ms of work", 0, 2000, 0, 400, false, true},
      {"a two-second beep, 600 ms of work", 0, 2000, 0, 600, false, false},
      {"a prompt drawn in two seconds, 400 ms of work", 0, 0, 2000, 400, false, true},
      {"two seconds of work before the last key read", 2000, 0, 0, 100, false, true},
      {"a paste after 600 ms of work", 0, 0, 0, 600, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pc::machine.keys.clear();
    display.drawing_ms = 0;
    kb::SetScript(pc::keys::ParseKeyScript("r").keys);
    pc::con::Delay(c.work_ms_before_read);
    ASSERT_EQ(kb::TakeKey(), 'r');
    if (c.beep_ms > 0) pc::con::Tone(1760, c.beep_ms);
    display.drawing_ms = c.drawing_ms;
    pc::display::Present(true);
    display.drawing_ms = 0;
    pc::con::Delay(c.work_ms);
    kb::Push({'1', '2', '3', '4'}, c.paste);
    if (c.paste) kb::FlushKeepingPaste();
    else kb::Flush();
    EXPECT_EQ(pc::machine.keys.size(), c.kept ? 4u : 0u);
  }
  pc::machine.keys.clear();
  testsupport::StartHeadless();
}

// A key press is read whole: a plain key its ASCII code, an extended key
// its scan code, whatever flush comes between them.
TEST(Keyboard, AKeyPressIsReadWholeAsItsAsciiCodeOrItsScanCode) {
  testsupport::StartHeadless();
  pc::machine.keys.clear();
  kb::SetScript(pc::keys::ParseKeyScript("a<F2><Up><Enter><Esc>").keys);
  const pc::keys::Key expected[] = {
      {'a', 0}, {pc::keys::kExtendedKey, pc::keys::kF2Scan}, {pc::keys::kExtendedKey, pc::keys::kUpScan},
      {pc::keys::kEnterKey, 0}, {pc::keys::kEscKey, 0},
  };
  for (const pc::keys::Key& key : expected) {
    const pc::keys::Key read = pc::con::ReadKeyPress();
    EXPECT_EQ(read, key) << int(key.ascii) << " " << int(key.scan);
    EXPECT_EQ(read.Extended(), key.ascii == pc::keys::kExtendedKey);
    pc::con::FlushTypeAhead();
  }
}

// Headless, a key waited for after the script's last is one that can never
// come: the wait gives up with KeysExhausted instead of waiting for ever.
TEST(Keyboard, AWaitPastTheScriptsLastKeyGivesUpHeadless) {
  testsupport::StartHeadless();
  pc::machine.keys.clear();
  kb::SetScript(pc::keys::ParseKeyScript("q").keys);
  EXPECT_EQ(kb::TakeKey(), 'q');
  EXPECT_THROW(kb::TakeKey(), kb::KeysExhausted);
  EXPECT_THROW(pc::con::ReadKeyPress(), kb::KeysExhausted);
}

}  // namespace
