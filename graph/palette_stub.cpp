// Temporary: the palettes and fades proper replace this file.
#include "graph/palette.h"

#include "platform/snap.h"
#include "platform/text_console.h"

namespace graph {

Palette StartupPalette{};
Palette BlackPalette{};
void ReadPalette(Palette& palette) { palette = Palette{}; }
void FadePalette(const Palette&, int) {}
void RestoreTextScreen() { platform::con::SetTextMode(); }

}  // namespace graph
