// The two picture screens: the maker's panel shown on the way out, and the
// help's formula pictures.
#include "console/text_utils.h"
#include "data/pictures.h"
#include "graph/graph_layout.h"
#include "graph/graph_screen.h"
#include "graph/palette.h"
#include "pc/graphics.h"
#include "pc/text_console.h"

namespace graph {

namespace {
constexpr int kPanelWaitSteps = 40;
constexpr int kPanelWaitStepMs = 250;

void CloseScreen(const Palettes& palettes, int fade_steps) {
  FadePalette(palettes.black, fade_steps);
  pc::gfx::ClearScreen();
  LeaveGraphics();
}
}  // namespace

void ShowMakerPanel(const Palettes& palettes) {
  if (!EnterGraphics(palettes)) return;
  pc::gfx::PutPicture(layout::kMakerPanelX, layout::kMakerPanelY, data::MakerPanel());
  FadePalette(palettes.startup, 10);
  console::FlushKeyboard();
  // The key that ends the wait is left for the caller.
  for (int step = 0; step < kPanelWaitSteps && !pc::con::KeyPressed(); ++step)
    pc::con::CosmeticDelay(kPanelWaitStepMs);
  CloseScreen(palettes, 30);
}

void ShowFormulaScreens(const Palettes& palettes) {
  if (!EnterGraphics(palettes)) return;
  pc::gfx::PutPicture(0, 0, data::FormulaPicture1());
  pc::gfx::PutPicture(0, layout::kFormulaSecondY, data::FormulaPicture2());
  FadePalette(palettes.startup, 10);
  console::FlushKeyboard();
  pc::con::ReadLine();
  CloseScreen(palettes, 10);
}

}  // namespace graph
