#pragma once
// The virtual PC's screen as the VGA would send it to the monitor: text
// mode as 640 x 400 pixels (80 x 25 cells of 8 x 16), graphics mode as
// 640 x 480, each pixel in its displayed colour. Shared by the window and
// the terminal's image encoders.
#include <array>
#include <cstdint>
#include <vector>

#include "pc/virtual_pc.h"

namespace frontend::picture {

constexpr int kCellWidthPx = 8;
constexpr int kCellHeightPx = 16;
constexpr int kTextWidthPx = pc::kTextColumns * kCellWidthPx;   // 640
constexpr int kTextHeightPx = pc::kTextRows * kCellHeightPx;    // 400

// The VGA's blink timing at its 70 Hz refresh: the cursor changes every 8
// frames, blinking characters every 16.
constexpr int kCursorHalfPeriodMs = 8 * 1000 / 70;
constexpr int kBlinkHalfPeriodMs = 16 * 1000 / 70;

// Which half of their blink cycle the cursor and blinking characters are in.
struct BlinkPhase {
  bool characters_shown = true;
  bool cursor_shown = true;
};
BlinkPhase PhaseAt(int64_t elapsed_ms);

// Pixels packed as 0xAARRGGBB, rows from the top.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// The 16 displayed colours (through the palette registers and the DAC),
// packed as pixels.
std::array<uint32_t, 16> DisplayedPixels(const pc::VirtualPc& machine);

// The shape of one character code: the loaded glyph table for 128 to 235
// once the program has loaded it, the display's own font otherwise.
const uint8_t* CharacterShape(const pc::VirtualPc& machine, uint8_t code);

void RenderText(const pc::VirtualPc& machine, BlinkPhase phase, Image& out);
void RenderGraphics(const pc::VirtualPc& machine, Image& out);
// Whichever mode the machine is in.
void Render(const pc::VirtualPc& machine, BlinkPhase phase, Image& out);

// True when the text screen has blinking characters or a visible cursor, so
// the picture changes with time alone.
bool TextChangesWithTime(const pc::VirtualPc& machine);

}  // namespace frontend::picture
