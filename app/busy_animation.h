#pragma once
// The small animation at the end of a drive's progress line while its
// calibration runs: six kinds, each a cycle of the program's own glyphs.
#include <array>
#include <cstdint>

namespace app {

constexpr int kAnimationKinds = 6;

// Draws the next frame of kind (1 to 6) at the text cursor and advances
// frame (starting at 1). Every call first steps the cursor one column back;
// afterwards the cursor is where it stood, except while kind 3 cycles in
// its lower row. Any other kind does nothing but the first backspace.
void BusyStep(int kind, uint8_t& frame);

// Draws a kind at random (std::rand, seeded at start-up) until it is none of
// the five kinds of the history, then shifts the history by one place and
// puts the kind in as the newest.
int ChooseAnimationKind(std::array<uint8_t, 5>& history);

}  // namespace app
