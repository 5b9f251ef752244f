#pragma once
// The small animation at the end of a drive's progress line while its
// calibration runs: six kinds, each a cycle of the program's own glyphs.
#include <array>
#include <cstdint>
#include <random>

namespace app {

constexpr int kAnimationKinds = 6;

// Draws the next frame of kind (1 to 6) at the text cursor and advances
// frame (starting at 1). Every call first steps the cursor one column back;
// afterwards the cursor is where it stood, except while kind 3 cycles in
// its lower row. Any other kind does nothing but the first backspace.
void BusyStep(int kind, uint8_t& frame);

// What the kinds are drawn from: each test run owns one, seeded afresh
// (a test seeds its own to see the kinds it expects).
using AnimationRandom = std::mt19937;
AnimationRandom FreshAnimationRandom();

// Draws a kind from random until it is none of the five kinds of the
// history, then shifts the history by one place and puts the kind in as
// the newest.
int ChooseAnimationKind(std::array<uint8_t, 5>& history, AnimationRandom& random);

}  // namespace app
