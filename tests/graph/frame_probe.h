#pragma once
// Looking at the frame buffer in the graph tests.
#include <cstdint>
#include <string_view>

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

}  // namespace graphtest
