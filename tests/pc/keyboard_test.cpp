#include "pc/keyboard.h"

#include <gtest/gtest.h>

#include "host/clock.h"
#include "pc/virtual_pc.h"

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

}  // namespace
