#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "host/clock.h"
#include "pc/key_codes.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "tests/support/headless_front_end.h"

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

TEST(Keyboard, TimedKeysArriveOnTheirOwnAndAFlushCanDiscardThem) {
  pc::machine.keys.clear();
  kb::SetScript(pc::keys::ParseKeyScript("<Wait:30>a<Wait:30>b").keys);
  host::clock::SleepMs(40);
  EXPECT_TRUE(kb::KeyWaiting());
  kb::Flush();  // a eaten, as a real key would be
  EXPECT_EQ(kb::TakeKey(), 'b');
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
