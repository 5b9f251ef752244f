#pragma once
// The two palettes of the program and the fades between screens.
#include <array>
#include <cstdint>

namespace graph {

struct PaletteEntry {
  uint8_t red = 0, green = 0, blue = 0;   // 6-bit values, 0 to 63
  bool operator==(const PaletteEntry&) const = default;
};
using Palette = std::array<PaletteEntry, 16>;

// The program's two palettes: the colours shown at start-up, which every
// screen fades back to, and all black, which it fades out to.
struct Palettes {
  Palette startup{};
  Palette black{};
};
// The palettes as the display shows them now: its colours and black.
Palettes ShownPalettes();

// Reads the 16 colours now displayed.
void ReadPalette(Palette& palette);
// Fades the displayed colours to target in steps steps (1 to 127), one per
// vertical retrace; afterwards the display shows target exactly.
void FadePalette(const Palette& target, int steps);
// The colours of step k (1 to steps) of a fade from one palette to another;
// step steps is the target itself.
Palette FadeStep(const Palette& from, const Palette& target, int k, int steps);
// Display page 0, 80 x 25 colour text, the program's glyphs loaded, a pause
// of 100 ms.
void RestoreTextScreen();

}  // namespace graph
