// Text mode: each cell's character shape in its foreground colour over its
// background colour. With blinking on, attribute bit 7 makes the foreground
// blink and leaves the background three bits; with it off, bit 7 brightens
// the background. The cursor fills its scan lines in the cell's foreground
// colour; a shape given in the 8-line form (end line below 8) is scaled to
// the 16-line cell, as the BIOS's cursor emulation does.
#include "frontend/picture/vga_render.h"

#include <algorithm>

#include "pc/font8x16.h"

namespace frontend::picture {

// Even half periods show, odd ones hide. The halves last 114 ms for the cursor and 228 ms for
// characters, so at 300 ms the cursor is in its third half and shown, while blinking characters
// are in their second and hidden.
BlinkPhase PhaseAt(int64_t elapsed_ms) {
  return BlinkPhase{(elapsed_ms / kBlinkHalfPeriodMs) % 2 == 0,
                    (elapsed_ms / kCursorHalfPeriodMs) % 2 == 0};
}

std::array<uint32_t, 16> DisplayedPixels(const pc::VirtualPc& machine) {
  std::array<uint32_t, 16> colours{};
  for (int i = 0; i < 16; ++i) {
    // Two lookups: the colour number picks a palette register, whose value picks the DAC entry.
    const pc::DacEntry& e = machine.dac[machine.palette_registers[i]];
    colours[i] = 0xFF000000u | static_cast<uint32_t>(pc::SixBitTo8(e.red)) << 16 |
                 static_cast<uint32_t>(pc::SixBitTo8(e.green)) << 8 | pc::SixBitTo8(e.blue);
  }
  return colours;
}

// The pointer is borrowed from the machine's glyph table or the built-in font, so it must not
// outlive the machine. RenderText reads kCellHeightPx bytes from it, one per scan line.
const uint8_t* CharacterShape(const pc::VirtualPc& machine, uint8_t code) {
  if (machine.glyphs_loaded && code >= pc::kGlyphFirst && code < pc::kGlyphFirst + pc::kGlyphCount)
    return &machine.glyphs[static_cast<size_t>(code - pc::kGlyphFirst) * pc::kGlyphBytes];
  return &pc::kFont8x16[static_cast<size_t>(code) * kCellHeightPx];
}

namespace {
// The default range is empty, so a hidden cursor fails the line test in RenderText without a flag
// of its own.
struct CursorLines {
  int first = 0, last = -1;  // none when last < first
};

CursorLines CursorScanLines(const pc::Cursor& cursor) {
  if (!cursor.Visible()) return {};
  int first = cursor.start_line & 0x1F, last = cursor.end_line & 0x1F;
  if (last < 8) first *= 2, last = last * 2 + 1;
  // The masked end line can reach 31, so it is held to the cell's last line.
  return CursorLines{first, std::min(last, kCellHeightPx - 1)};
}
}  // namespace

// Writes every pixel, so an image from an earlier frame or the other mode can be passed in again.
void RenderText(const pc::VirtualPc& machine, BlinkPhase phase, Image& out) {
  out.width = kTextWidthPx;
  out.height = kTextHeightPx;
  out.pixels.resize(static_cast<size_t>(kTextWidthPx) * kTextHeightPx);
  const auto colours = DisplayedPixels(machine);
  const CursorLines cursor = phase.cursor_shown ? CursorScanLines(machine.cursor) : CursorLines{};
  for (int row = 0; row < pc::kTextRows; ++row) {
    for (int column = 0; column < pc::kTextColumns; ++column) {
      const pc::TextCell cell = machine.text[row][column];
      const bool blinking = machine.blink_enabled && (cell.attribute & 0x80) != 0;
      // Attribute 0x9F gives background 1 and a blinking foreground 15 with blinking on, but a
      // steady background 9 with it off.
      const uint32_t background = colours[(cell.attribute >> 4) & (machine.blink_enabled ? 7 : 15)];
      const uint32_t foreground = colours[cell.attribute & 15];
      const bool shape_shown = !blinking || phase.characters_shown;
      const bool cursor_here = machine.cursor.row == row && machine.cursor.column == column;
      const uint8_t* shape = CharacterShape(machine, cell.character);
      for (int line = 0; line < kCellHeightPx; ++line) {
        uint32_t* px = &out.pixels[static_cast<size_t>(row * kCellHeightPx + line) * kTextWidthPx +
                                   static_cast<size_t>(column) * kCellWidthPx];
        // The cursor is tested before the shape, so it covers the character and still shows while
        // a blinking one is hidden.
        if (cursor_here && line >= cursor.first && line <= cursor.last) {
          std::fill(px, px + kCellWidthPx, foreground);
          continue;
        }
        // No bits set paints the whole line in background, which is how a blinking character
        // vanishes.
        const uint8_t bits = shape_shown ? shape[line] : 0;
        // Bit 7 is the leftmost pixel.
        for (int x = 0; x < kCellWidthPx; ++x) px[x] = (bits & (0x80 >> x)) ? foreground : background;
      }
    }
  }
}

void RenderGraphics(const pc::VirtualPc& machine, Image& out) {
  out.width = pc::kGraphicsWidth;
  out.height = pc::kGraphicsHeight;
  // The pixel count follows the frame, while width and height are constants, so the frame must
  // hold exactly width x height bytes for the image to be consistent.
  out.pixels.resize(machine.frame.size());
  const auto colours = DisplayedPixels(machine);
  std::transform(machine.frame.begin(), machine.frame.end(), out.pixels.begin(),
                 [&colours](uint8_t colour) { return colours[colour & 15]; });
}

void Render(const pc::VirtualPc& machine, BlinkPhase phase, Image& out) {
  if (machine.mode == pc::VideoMode::Graphics640x480) RenderGraphics(machine, out);
  else RenderText(machine, phase, out);
}

bool TextChangesWithTime(const pc::VirtualPc& machine) {
  if (machine.mode != pc::VideoMode::Text80x25) return false;
  // The cursor and blink tests come first because they can spare the scan of all cells.
  if (machine.cursor.Visible()) return true;
  if (!machine.blink_enabled) return false;
  for (const auto& row : machine.text)
    for (const pc::TextCell& cell : row)
      if (cell.attribute & 0x80) return true;
  return false;
}

}  // namespace frontend::picture
