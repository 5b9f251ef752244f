/*
 * Runs each change on a freshly reset global machine and compares its three generation counters
 * before and after, so a change must move its own counter and leave the other two alone.
 */
#include "pc/virtual_pc.h"

#include <gtest/gtest.h>

#include <functional>

namespace pc {
namespace {

struct Generations {
  uint64_t text = 0, frame = 0, palette = 0;
};
Generations Now() { return {machine.text_generation, machine.frame_generation, machine.palette_generation}; }

// Every change made through the PC's functions is marked for the front-ends,
// in the one counter of what it changed, so that no screen is left stale.
TEST(VirtualPc, EveryChangeMarksWhatItChanged) {
  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<bool()> took_effect;
    bool text, frame, palette;
  };
  // Static, so that the lambda without captures in the glyphs case can still name it.
  static std::array<uint8_t, kGlyphCount * kGlyphBytes> shapes{};
  shapes[5] = 0x5A;
  // The palette register case sets number 19 and expects the value in entry 3.
  const Case cases[] = {
      {"dac entry", [] { SetDacEntry(200, DacEntry{1, 2, 3}); },
       [] { return machine.dac[200].red == 1 && machine.dac[200].green == 2 && machine.dac[200].blue == 3; }, false,
       false, true},
      {"palette register", [] { SetPaletteRegister(19, 42); }, [] { return machine.palette_registers[3] == 42; },
       false, false, true},
      {"glyphs", [] { LoadGlyphs(shapes); }, [] { return machine.glyphs_loaded && machine.glyphs[5] == 0x5A; },
       true, false, false},
      {"clear frame", [] { ClearFrame(); }, [] { return machine.frame[1234] == 0; }, false, true, false},
      {"frame to draw", [] { FrameToDraw()[1234] = 9; }, [] { return machine.frame[1234] == 9; }, false, true,
       false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    machine = VirtualPc{};
    // A nonzero pixel lets the clear to 0 show; it is set before the snapshot, so it can't count
    // as the tested change.
    machine.frame[1234] = 7;
    const Generations before = Now();
    test.change();
    EXPECT_TRUE(test.took_effect());
    const Generations after = Now();
    EXPECT_EQ(after.text != before.text, test.text);
    EXPECT_EQ(after.frame != before.frame, test.frame);
    EXPECT_EQ(after.palette != before.palette, test.palette);
  }
  // The machine is shared, so the last case's pixel must not reach later tests.
  machine = VirtualPc{};
}

}  // namespace
}  // namespace pc
