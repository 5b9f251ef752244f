#pragma once
// Looking at the frame buffer in the graph tests.
#include <cstdint>
#include <string_view>

#include <gtest/gtest.h>

#include "pc/font8x8.h"
#include "pc/graphics.h"
#include "pc/virtual_pc.h"

namespace graphtest {

inline int At(int x, int y) {
  return pc::machine.frame[static_cast<size_t>(y * pc::kGraphicsWidth + x)];
}

struct Box {
  int left = 10000, top = 10000, right = -1, bottom = -1;
  bool Empty() const { return right < 0; }
  bool operator==(const Box&) const = default;
};

// The box around every pixel of the colour (any colour but 0 when colour
// is -1) inside the absolute rectangle.
inline Box Ink(int left, int top, int right, int bottom, int colour = -1) {
  Box box;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const int c = At(x, y);
      if (colour < 0 ? c == 0 : c != colour) continue;
      if (x < box.left) box.left = x;
      if (x > box.right) box.right = x;
      if (y < box.top) box.top = y;
      if (y > box.bottom) box.bottom = y;
    }
  return box;
}

inline Box InkAll(int colour = -1) { return Ink(0, 0, pc::kGraphicsWidth - 1, pc::kGraphicsHeight - 1, colour); }

// Whether the absolute rectangle shows exactly the text written left / top
// at (x, y) in the colour (horizontal, or upward), and nothing else. The
// frame and the drawing window are left as they were; the text settings end
// left / top.
inline bool ShowsText(int x, int y, std::string_view text, int colour, int left, int top, int right, int bottom,
                      bool upward = false) {
  namespace gfx = pc::gfx;
  const auto saved = pc::machine.frame;
  const gfx::Window window = gfx::CurrentWindow();
  const int saved_colour = gfx::Colour();
  pc::machine.frame.fill(0);
  gfx::SetWindow(0, 0, gfx::MaxX(), gfx::MaxY());
  gfx::SetColour(colour);
  gfx::SetTextDirection(upward ? gfx::TextDirection::Upward : gfx::TextDirection::Horizontal);
  gfx::SetJustify(upward ? gfx::HorizontalJustify::Centre : gfx::HorizontalJustify::Left,
                  gfx::VerticalJustify::Top);
  gfx::WriteTextAt(upward ? x + 3 : x, y, text);
  const auto expected = pc::machine.frame;
  pc::machine.frame = saved;
  gfx::SetTextDirection(gfx::TextDirection::Horizontal);
  gfx::SetJustify(gfx::HorizontalJustify::Left, gfx::VerticalJustify::Top);
  gfx::SetWindow(window.left, window.top, window.right, window.bottom);
  gfx::SetColour(saved_colour);
  for (int py = top; py <= bottom; ++py)
    for (int px = left; px <= right; ++px) {
      const size_t i = static_cast<size_t>(py * pc::kGraphicsWidth + px);
      if (expected[i] != saved[i]) return false;
    }
  return true;
}

// The pixels of the font's letters for a horizontal text whose top-left
// corner is at (x, y), absolute, straight from the font's table.
struct Letters {
  int x = 0, y = 0;
  std::string_view text;
  bool On(int px, int py) const {
    if (py < y || py >= y + 8 || px < x || px >= x + 8 * static_cast<int>(text.size())) return false;
    const auto& glyph = pc::FontGlyph(static_cast<uint8_t>(text[static_cast<size_t>((px - x) / 8)]));
    return (glyph[static_cast<size_t>(py - y)] & (0x80 >> ((px - x) % 8))) != 0;
  }
  // Within one pixel of a letter's pixel, the eight around it included.
  bool Near(int px, int py) const {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (On(px + dx, py + dy)) return true;
    return false;
  }
};

// Whether a label reads as the font has it: each pixel of its letters in
// its colour, each pixel next to one in colour 0; says the first pixel that
// does not.
inline ::testing::AssertionResult ShowsLabel(int x, int y, std::string_view text, int colour) {
  const Letters letters{x, y, text};
  for (int py = y - 1; py <= y + 8; ++py)
    for (int px = x - 1; px <= x + 8 * static_cast<int>(text.size()); ++px) {
      const int wanted = letters.On(px, py) ? colour : letters.Near(px, py) ? 0 : -1;
      if (wanted >= 0 && At(px, py) != wanted)
        return ::testing::AssertionFailure() << "\"" << text << "\" at " << px << "," << py << ": " << At(px, py)
                                             << " instead of " << wanted;
    }
  return ::testing::AssertionSuccess();
}

}  // namespace graphtest
