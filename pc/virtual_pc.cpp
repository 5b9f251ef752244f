// The VGA's default text-mode state: palette registers 0-5 and 7 select DAC
// registers of the same number, 6 selects 20 (brown), 8-15 select 56-63.
#include "pc/virtual_pc.h"

namespace pc {

VirtualPc machine;

namespace {
constexpr std::array<uint8_t, 16> kDefaultPaletteRegisters = {
    0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The EGA-compatible 64-colour layout of the DAC's first 64 registers: bits
// 0-2 are blue, green, red at two thirds, bits 3-5 the same at one third.
DacEntry EgaColour(int index) {
  // Each channel adds 42 for its high bit and 21 for its low one, so both together reach 63, the
  // 6-bit maximum. Index 20 has bits 2 and 4 set: red 42, green 21, blue 0, the brown of colour
  // number 6.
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
  // The product is formed in int before the division, so the ends meet exactly: 63 gives 255, 42
  // gives 170, 21 gives 85. The mask drops bits 6 and 7.
  return static_cast<uint8_t>((value & 63) * 255 / 63);
}

void ResetDacToDefaults() {
  for (int i = 0; i < 64; ++i) machine.dac[i] = EgaColour(i);
  for (int i = 64; i < 256; ++i) machine.dac[i] = DacEntry{};
  machine.palette_registers = kDefaultPaletteRegisters;
  ++machine.palette_generation;
}

void ResetVideoToTextMode() {
  machine.mode = VideoMode::Text80x25;
  for (auto& row : machine.text) row.fill(TextCell{});
  machine.cursor.column = 0;
  machine.cursor.row = 0;
  machine.cursor.start_line = 6;
  machine.cursor.end_line = 7;
  machine.blink_enabled = true;
  machine.glyphs_loaded = false;
  // This also bumps the palette's generation, so only the text's is left to bump here. The
  // graphics frame keeps its pixels.
  ResetDacToDefaults();
  ++machine.text_generation;
}

void SetDacEntry(uint8_t index, DacEntry colour) {
  machine.dac[index] = colour;
  ++machine.palette_generation;
}

void SetPaletteRegister(uint8_t colour_number, uint8_t dac_index) {
  // The mask keeps the write within the 16 registers: 17 changes register 1. The DAC index needs
  // no check, as a byte cannot pass 255.
  machine.palette_registers[colour_number & 15] = dac_index;
  ++machine.palette_generation;
}

void LoadGlyphs(const std::array<uint8_t, kGlyphCount * kGlyphBytes>& shapes) {
  machine.glyphs = shapes;
  machine.glyphs_loaded = true;
  ++machine.text_generation;
}

void ClearFrame() {
  machine.frame.fill(0);
  machine.graphics.drawn.clear();
  machine.graphics.labels_at.clear();
  ++machine.frame_generation;
}

uint8_t* FrameToDraw() {
  // The bump comes before the caller draws, so drawing later through a kept pointer marks nothing;
  // each new drawing needs its own call.
  ++machine.frame_generation;
  return machine.frame.data();
}

void SetProgress(std::string_view text) {
  ProgressLine& line = machine.progress;
  // Setting the same text again leaves the generation alone, so it counts real changes only.
  if (text == line.text) return;
  line.text.assign(text);
  ++line.generation;
}

void ConnectPrinter(const std::string& destination) { machine.printer_port = destination; }

Rgb8 DisplayedColour(int colour_number) {
  // By default colour number 6 goes through register 6 to DAC entry 20, which holds 42, 21, 0 and
  // so shows as 170, 85, 0.
  const DacEntry& e = machine.dac[machine.palette_registers[colour_number & 15]];
  return Rgb8{SixBitTo8(e.red), SixBitTo8(e.green), SixBitTo8(e.blue)};
}

}  // namespace pc
