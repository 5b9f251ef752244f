/*
 * Checks when a front-end must draw again. Each case records what was drawn from the global
 * machine, makes one change through the console, the video calls or the machine itself, and
 * compares the record with the machine. Text and frame writes count only in the mode that displays
 * them.
 */
#include "frontend/screen_change.h"

#include <gtest/gtest.h>

#include "pc/text_console.h"
#include "pc/virtual_pc.h"

namespace {

// What a front-end has drawn tells it whether to draw again: only the
// changes that the mode shows count.
TEST(ScreenChange, OnlyWhatTheModeShowsCounts) {
  struct Case {
    const char* name;
    pc::VideoMode mode;
    void (*change)();
    bool changed;
  };
  const Case cases[] = {
      {"nothing", pc::VideoMode::Text80x25, [] {}, false},
      {"a character", pc::VideoMode::Text80x25, [] { pc::con::Write("x"); }, true},
      {"the cursor", pc::VideoMode::Text80x25, [] { pc::con::GotoXY(5, 5); }, true},
      {"a colour", pc::VideoMode::Text80x25, [] { pc::SetDacEntry(3, pc::DacEntry{1, 2, 3}); }, true},
      {"the frame in text mode", pc::VideoMode::Text80x25, [] { pc::FrameToDraw()[9] = 4; }, false},
      {"the frame", pc::VideoMode::Graphics640x480, [] { pc::FrameToDraw()[9] = 4; }, true},
      {"the text in graphics mode", pc::VideoMode::Graphics640x480, [] { pc::con::Write("x"); }, false},
      {"a colour in graphics mode", pc::VideoMode::Graphics640x480, [] { pc::SetPaletteRegister(1, 9); }, true},
      {"the mode", pc::VideoMode::Text80x25, [] { pc::machine.mode = pc::VideoMode::Graphics640x480; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a reset text screen, and the mode is set before the record is taken,
    // so that only the case's own change can make a difference.
    pc::con::SetTextMode();
    pc::machine.mode = c.mode;
    const frontend::ShownGenerations drawn = frontend::GenerationsOf(pc::machine);
    EXPECT_FALSE(frontend::ScreenChanged(drawn, pc::machine));
    c.change();
    EXPECT_EQ(frontend::ScreenChanged(drawn, pc::machine), c.changed);
  }
  EXPECT_TRUE(frontend::ScreenChanged(frontend::ShownGenerations{}, pc::machine));  // nothing drawn yet
  // The last case leaves the global machine in graphics mode, so it is put back for later tests.
  pc::con::SetTextMode();
}

}  // namespace
