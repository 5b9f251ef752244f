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

void CloseScreen(int fade_steps) {
  FadePalette(state.black_palette, fade_steps);
  pc::gfx::ClearScreen();
  LeaveGraphics();
  state.active = false;
}
}  // namespace

void ShowMakerPanel() {
  EnterGraphics();
  if (!state.active) return;
  pc::gfx::PutPicture(layout::kMakerPanelX, layout::kMakerPanelY, data::MakerPanel());
  FadePalette(state.startup_palette, 10);
  console::FlushKeyboard();
  // The key that ends the wait is left for the caller.
  for (int step = 0; step < kPanelWaitSteps && !pc::con::KeyPressed(); ++step)
    pc::con::CosmeticDelay(kPanelWaitStepMs);
  CloseScreen(30);
}

void ShowFormulaScreens() {
  EnterGraphics();
  if (!state.active) return;
  pc::gfx::PutPicture(0, 0, data::FormulaPicture1());
  pc::gfx::PutPicture(0, layout::kFormulaSecondY, data::FormulaPicture2());
  FadePalette(state.startup_palette, 10);
  console::FlushKeyboard();
  pc::con::ReadLine();
  CloseScreen(10);
}

}  // namespace graph
