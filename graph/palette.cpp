// Palettes and fades on the virtual PC's palette and colour registers.
#include "graph/palette.h"

#include <algorithm>

#include "data/glyph_table.h"
#include "platform/frontend.h"
#include "platform/snap.h"
#include "platform/text_console.h"
#include "platform/virtual_pc.h"

namespace graph {

Palette StartupPalette{};
Palette BlackPalette{};

namespace {

void WaitRetrace() {
  const auto& front = platform::frontend::Active();
  if (front.wait_retrace) front.wait_retrace();
}

void ShowStep() {
  const auto& front = platform::frontend::Active();
  if (front.present) front.present(false);
}

bool AllBlack(const Palette& palette) {
  return std::all_of(palette.begin(), palette.end(), [](const PaletteEntry& e) {
    return e.red == 0 && e.green == 0 && e.blue == 0;
  });
}

}  // namespace

void ReadPalette(Palette& palette) {
  for (size_t i = 0; i < palette.size(); ++i) {
    const platform::DacEntry& e = platform::pc.dac[platform::pc.palette_registers[i]];
    palette[i] = PaletteEntry{e.red, e.green, e.blue};
  }
}

void FadePalette(const Palette& target, int steps) {
  steps = std::clamp(steps, 1, 127);
  // The screen as it is shown is caught before it goes dark.
  if (AllBlack(target)) platform::snap::Take();

  std::array<uint8_t, 16> registers{};
  std::array<int, 48> present{}, difference{};
  for (size_t i = 0; i < 16; ++i) {
    registers[i] = platform::pc.palette_registers[i];
    const platform::DacEntry& e = platform::pc.dac[registers[i]];
    const int now[3] = {e.red, e.green, e.blue};
    const int goal[3] = {target[i].red, target[i].green, target[i].blue};
    for (size_t c = 0; c < 3; ++c) {
      present[i * 3 + c] = now[c];
      difference[i * 3 + c] = goal[c] - now[c];
    }
  }
  for (int k = 1; k <= steps; ++k) {
    std::array<uint8_t, 48> value{};
    for (size_t j = 0; j < value.size(); ++j) {
      // The product is held in 16 signed bits and the quotient truncated
      // toward zero, so the last step lands on the target exactly.
      const auto product = static_cast<int16_t>(k * difference[j]);
      value[j] = static_cast<uint8_t>(present[j] + product / steps);
    }
    WaitRetrace();
    for (size_t i = 0; i < 16; ++i) {
      platform::pc.dac[registers[i]] = platform::DacEntry{value[i * 3], value[i * 3 + 1], value[i * 3 + 2]};
    }
    ++platform::pc.palette_generation;
    ShowStep();
  }
}

void RestoreTextScreen() {
  platform::ResetVideoToTextMode();   // page 0, 80 x 25 colour, default colours
  const data::GlyphTable& glyphs = data::Glyphs();
  std::copy(glyphs.begin(), glyphs.end(), platform::pc.glyphs.begin());
  platform::pc.glyphs_loaded = true;
  ++platform::pc.text_generation;
  platform::con::CosmeticDelay(100);
}

}  // namespace graph
