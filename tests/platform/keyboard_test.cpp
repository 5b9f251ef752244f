/*
 * Checks scripted keys of two kinds: plain ones held until asked for, and timed ones.
 */
#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/virtual_pc.h"

namespace {

namespace kb = platform::keyboard;

TEST(Keyboard, PlainScriptKeysSurviveAFlushAndComeWhenAskedFor) {
  platform::pc.keys.clear();
  kb::SetScript(platform::keys::ParseKeyScript("x<F2>").keys);
  EXPECT_FALSE(kb::KeyWaiting());  // typed only when the program waits
  kb::Flush();
  EXPECT_EQ(kb::TakeKey(), 'x');
  // F2 takes two reads: 0 first, then its scan code 60.
  EXPECT_EQ(kb::TakeKey(), 0);
  EXPECT_EQ(kb::TakeKey(), 60);
}

TEST(Keyboard, TimedKeysArriveOnTheirOwnAndAFlushCanDiscardThem) {
  platform::pc.keys.clear();
  kb::SetScript(platform::keys::ParseKeyScript("<Wait:30>a<Wait:30>b").keys);
  // 40 ms is past the first wait of 30 but short of both, 60, so the flush meets only a.
  platform::clock::SleepMs(40);
  EXPECT_TRUE(kb::KeyWaiting());
  kb::Flush();  // a eaten, as a real key would be
  EXPECT_EQ(kb::TakeKey(), 'b');
}

}  // namespace
