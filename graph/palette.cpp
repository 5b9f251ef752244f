// Palettes and fades on the virtual PC's palette and colour registers.
#include "graph/palette.h"

#include <algorithm>

#include "data/glyph_table.h"
#include "pc/display.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"

namespace graph {

namespace {

void WaitRetrace() { pc::display::WaitRetrace(); }

void ShowStep() { pc::display::Present(false); }

bool AllBlack(const Palette& palette) {
  return std::all_of(palette.begin(), palette.end(), [](const PaletteEntry& e) {
    return e.red == 0 && e.green == 0 && e.blue == 0;
  });
}

// Whether the display shows anything at all: not when every colour is black,
// nor when the graphics frame is one blank field of colour 0.
bool SomethingOnShow() {
  Palette shown{};
  ReadPalette(shown);
  if (AllBlack(shown)) return false;
  if (pc::machine.mode != pc::VideoMode::Graphics640x480) return true;
  return std::any_of(pc::machine.frame.begin(), pc::machine.frame.end(), [](uint8_t c) { return c != 0; });
}

}  // namespace

void ReadPalette(Palette& palette) {
  for (size_t i = 0; i < palette.size(); ++i) {
    const pc::DacEntry& e = pc::machine.dac[pc::machine.palette_registers[i]];
    palette[i] = PaletteEntry{e.red, e.green, e.blue};
  }
}

Palette FadeStep(const Palette& from, const Palette& target, int k, int steps) {
  // The product is held in 16 signed bits and the quotient truncated toward
  // zero, so the last step lands on the target exactly.
  auto component = [k, steps](uint8_t now, uint8_t goal) {
    const auto product = static_cast<int16_t>(k * (goal - now));
    return static_cast<uint8_t>(now + product / steps);
  };
  Palette value{};
  for (size_t i = 0; i < value.size(); ++i) {
    value[i].red = component(from[i].red, target[i].red);
    value[i].green = component(from[i].green, target[i].green);
    value[i].blue = component(from[i].blue, target[i].blue);
  }
  return value;
}

Palettes ShownPalettes() {
  Palettes palettes;
  ReadPalette(palettes.startup);
  return palettes;
}

void FadePalette(const Palette& target, int steps) {
  steps = std::clamp(steps, 1, 127);
  // The screen as it is shown is caught before it goes dark.
  if (AllBlack(target) && SomethingOnShow()) pc::display::Snap();

  std::array<uint8_t, 16> registers{};
  Palette from{};
  for (size_t i = 0; i < 16; ++i) {
    registers[i] = pc::machine.palette_registers[i];
    const pc::DacEntry& e = pc::machine.dac[registers[i]];
    from[i] = PaletteEntry{e.red, e.green, e.blue};
  }
  if (from == target) return;  // a fade to the palette on show takes no time
  for (int k = 1; k <= steps; ++k) {
    const Palette value = FadeStep(from, target, k, steps);
    WaitRetrace();
    for (size_t i = 0; i < 16; ++i)
      pc::SetDacEntry(registers[i], pc::DacEntry{value[i].red, value[i].green, value[i].blue});
    ShowStep();
  }
}

void RestoreTextScreen() {
  pc::con::SetTextMode();   // page 0, 80 x 25 colour, default colours
  pc::LoadGlyphs(data::Glyphs());
  pc::con::CosmeticDelay(100);
}

}  // namespace graph
