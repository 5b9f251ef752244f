// The VGA's default text-mode state: palette registers 0-5 and 7 select DAC
// registers of the same number, 6 selects 20 (brown), 8-15 select 56-63.
#include "platform/virtual_pc.h"

namespace platform {

VirtualPc pc;

namespace {
constexpr std::array<uint8_t, 16> kDefaultPaletteRegisters = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The EGA-compatible 64-colour layout of the DAC's first 64 registers: bits
// 0-2 are blue, green, red at two thirds, bits 3-5 the same at one third.
DacEntry EgaColour(int index) {
  auto level = [index](int high_bit, int low_bit) {
    int v = 0;
    if (index & (1 << high_bit)) v += 42;
    if (index & (1 << low_bit)) v += 21;
    return static_cast<uint8_t>(v);
  };
  return DacEntry{level(2, 5), level(1, 4), level(0, 3)};
}
}  // namespace

uint8_t SixBitTo8(uint8_t value) {
  return static_cast<uint8_t>((value & 63) * 255 / 63);
}

void ResetDacToDefaults() {
  for (int i = 0; i < 64; ++i) pc.dac[i] = EgaColour(i);
  for (int i = 64; i < 256; ++i) pc.dac[i] = DacEntry{};
  pc.palette_registers = kDefaultPaletteRegisters;
  ++pc.palette_generation;
}

void ResetVideoToTextMode() {
  pc.mode = VideoMode::Text80x25;
  for (auto& row : pc.text) row.fill(TextCell{});
  pc.cursor.column = 0;
  pc.cursor.row = 0;
  pc.cursor.start_line = 6;
  pc.cursor.end_line = 7;
  pc.blink_enabled = true;
  pc.glyphs_loaded = false;
  ResetDacToDefaults();
  ++pc.text_generation;
}

Rgb8 DisplayedColour(int colour_number) {
  const DacEntry& e = pc.dac[pc.palette_registers[colour_number & 15]];
  return Rgb8{SixBitTo8(e.red), SixBitTo8(e.green), SixBitTo8(e.blue)};
}

}  // namespace platform
