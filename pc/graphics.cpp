// The graphics layer's state and its drawing operations on machine.frame.
#include "pc/graphics.h"

#include <algorithm>
#include <cstdlib>

#include "pc/display.h"
#include "pc/drawing_record.h"
#include "pc/font8x8.h"
#include "pc/virtual_pc.h"

namespace pc::gfx {

namespace {

struct State {
  bool active = false;
  Window window{};
  int colour = 15;
  int pen_x = 0, pen_y = 0;
  LineSettings line{};
  TextDirection direction = TextDirection::Horizontal;
  HorizontalJustify horizontal = HorizontalJustify::Left;
  VerticalJustify vertical = VerticalJustify::Top;
};
State state;
int injected_register_failure = kOk;
int injected_start_failure = kOk;

constexpr int kCell = 8;

// One pixel in absolute coordinates, kept inside the window.
void PlotAbsolute(int x, int y, int colour) {
  const Window& w = state.window;
  if (x < w.left || x > w.right || y < w.top || y > w.bottom) return;
  machine.frame[static_cast<size_t>(y * kGraphicsWidth + x)] = static_cast<uint8_t>(colour & 15);
}

void Plot(int x, int y, int colour) {
  PlotAbsolute(x + state.window.left, y + state.window.top, colour);
}

void Changed() { ++machine.frame_generation; }

drawing::Clip WindowClip() {
  const Window& w = state.window;
  return drawing::Clip{w.left, w.top, w.right, w.bottom};
}

uint16_t Pattern() {
  switch (state.line.style) {
    case LineStyle::Dashed: return kDashedPattern;
    case LineStyle::UserPattern: return state.line.user_pattern;
    case LineStyle::Solid: break;
  }
  return 0xFFFF;
}

// Bresenham from (x1, y1) to (x2, y2) in window coordinates, the pattern's
// bits taken from the most significant one, one per pixel along the line.
void DrawLine(int x1, int y1, int x2, int y2) {
  const uint16_t pattern = Pattern();
  drawing::NoteLine(x1 + state.window.left, y1 + state.window.top, x2 + state.window.left, y2 + state.window.top,
                    static_cast<uint8_t>(state.colour), pattern, state.line.thickness, WindowClip());
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  const bool mostly_horizontal = dx >= -dy;
  const int half = state.line.thickness >= 3 ? 1 : 0;
  int err = dx + dy;
  int x = x1, y = y1;
  for (int i = 0;; ++i) {
    if (pattern & (0x8000u >> (i & 15))) {
      for (int t = -half; t <= half; ++t) {
        if (mostly_horizontal) Plot(x, y + t, state.colour);
        else Plot(x + t, y, state.colour);
      }
    }
    if (x == x2 && y == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
}

bool Overlaps(const DrawnText& text, int left, int top, int right, int bottom) {
  return text.left <= right && left <= text.right && text.top <= bottom && top <= text.bottom;
}

// What is drawn over a box in absolute pixels takes away the texts under it.
void ForgetTextsUnder(int left, int top, int right, int bottom) {
  std::erase_if(machine.texts, [&](const DrawnText& text) { return Overlaps(text, left, top, right, bottom); });
}

// The same for a box in window coordinates, as far as the window shows it.
void ForgetTextsUnderWindowBox(int left, int top, int right, int bottom) {
  const Window& w = state.window;
  ForgetTextsUnder(std::max(w.left, left + w.left), std::max(w.top, top + w.top), std::min(w.right, right + w.left),
                   std::min(w.bottom, bottom + w.top));
}

// Notes a text drawn with its top-left corner at (left, top) of the window,
// clipped as its pixels are.
void RecordText(int left, int top, std::string_view text) {
  const int n = static_cast<int>(text.size());
  if (n == 0) return;
  const bool upward = state.direction == TextDirection::Upward;
  const Window& w = state.window;
  DrawnText drawn;
  drawn.left = std::max(w.left, left + w.left);
  drawn.top = std::max(w.top, top + w.top);
  drawn.right = std::min(w.right, left + w.left + (upward ? kCell : kCell * n) - 1);
  drawn.bottom = std::min(w.bottom, top + w.top + (upward ? kCell * n : kCell) - 1);
  if (drawn.left > drawn.right || drawn.top > drawn.bottom) return;
  drawn.colour = static_cast<uint8_t>(state.colour);
  drawn.upward = upward;
  drawn.text = std::string(text);
  ForgetTextsUnder(drawn.left, drawn.top, drawn.right, drawn.bottom);
  machine.texts.push_back(std::move(drawn));
}

// Draws the text with its top-left corner at (left, top) in window
// coordinates.
void DrawText(int left, int top, std::string_view text) {
  RecordText(left, top, text);
  const int n = static_cast<int>(text.size());
  if (n > 0) {
    const bool upward = state.direction == TextDirection::Upward;
    const int x = left + state.window.left, y = top + state.window.top;
    drawing::NoteText(x, y, x + (upward ? kCell : kCell * n) - 1, y + (upward ? kCell * n : kCell) - 1, upward,
                      static_cast<uint8_t>(state.colour), std::string(text), WindowClip());
  }
  for (int i = 0; i < n; ++i) {
    const auto& glyph = FontGlyph(static_cast<uint8_t>(text[static_cast<size_t>(i)]));
    for (int gy = 0; gy < kCell; ++gy) {
      for (int gx = 0; gx < kCell; ++gx) {
        if (!(glyph[static_cast<size_t>(gy)] & (0x80 >> gx))) continue;
        if (state.direction == TextDirection::Horizontal) {
          Plot(left + kCell * i + gx, top + gy, state.colour);
        } else {
          // A quarter turn anticlockwise: the first character at the bottom,
          // a glyph's top row on the cell's left.
          Plot(left + gy, top + kCell * (n - 1 - i) + (kCell - 1 - gx), state.colour);
        }
      }
    }
  }
}

}  // namespace

std::string ResultMessage(int result) {
  switch (result) {
    case kOk: return "No error";
    case kNotInstalled: return "Graphics driver not installed";
    case kNotDetected: return "Graphics hardware not detected";
    case kDriverInvalid: return "Invalid graphics driver";
    case kInvalidMode: return "Invalid graphics mode for the driver";
    default: return "Graphics error (" + std::to_string(result) + ")";
  }
}

void InjectRegisterFailure(int result) { injected_register_failure = result; }
void InjectStartFailure(int result) { injected_start_failure = result; }

int RegisterDriver() {
  const int result = injected_register_failure;
  injected_register_failure = kOk;
  return result;
}

int Start() {
  const int result = injected_start_failure;
  injected_start_failure = kOk;
  if (result != kOk) return result;
  if (machine.mode != VideoMode::Graphics640x480) display::BeforeGraphics();
  state = State{};
  state.active = true;
  machine.mode = VideoMode::Graphics640x480;
  machine.frame.fill(0);
  machine.texts.clear();
  drawing::Clear();
  ResetDacToDefaults();   // setting a mode loads the mode's own colours
  Changed();
  ++machine.text_generation;
  return kOk;
}

void Leave() {
  state.active = false;
  ResetVideoToTextMode();
  Changed();
}

bool Active() { return state.active; }

int MaxX() { return kGraphicsWidth - 1; }
int MaxY() { return kGraphicsHeight - 1; }
int MaxColour() { return 15; }

void SetWindow(int left, int top, int right, int bottom) {
  if (left < 0 || top < 0 || right > MaxX() || bottom > MaxY() || left > right || top > bottom) return;
  state.window = Window{left, top, right, bottom};
  state.pen_x = state.pen_y = 0;
}

Window CurrentWindow() { return state.window; }

void ClearWindow() {
  const Window& w = state.window;
  for (int y = w.top; y <= w.bottom; ++y)
    std::fill_n(machine.frame.begin() + y * kGraphicsWidth + w.left, w.right - w.left + 1, uint8_t{0});
  ForgetTextsUnder(w.left, w.top, w.right, w.bottom);
  drawing::NoteErase(w.left, w.top, w.right, w.bottom, WindowClip());
  state.pen_x = state.pen_y = 0;
  Changed();
}

void ClearScreen() {
  machine.frame.fill(0);
  machine.texts.clear();
  drawing::Clear();
  state.pen_x = state.pen_y = 0;
  Changed();
}

void SetColour(int colour) { state.colour = colour & 15; }
int Colour() { return state.colour; }

void SetLineSettings(const LineSettings& settings) {
  state.line = settings;
  state.line.thickness = settings.thickness >= 3 ? 3 : 1;
}
LineSettings CurrentLineSettings() { return state.line; }

void MoveTo(int x, int y) { state.pen_x = x; state.pen_y = y; }
void MoveRel(int dx, int dy) { state.pen_x += dx; state.pen_y += dy; }
int PenX() { return state.pen_x; }
int PenY() { return state.pen_y; }

void Line(int x1, int y1, int x2, int y2) {
  DrawLine(x1, y1, x2, y2);
  Changed();
}

void LineTo(int x, int y) {
  DrawLine(state.pen_x, state.pen_y, x, y);
  MoveTo(x, y);
  Changed();
}

void LineRel(int dx, int dy) { LineTo(state.pen_x + dx, state.pen_y + dy); }

void Rectangle(int left, int top, int right, int bottom) {
  DrawLine(left, top, right, top);
  DrawLine(right, top, right, bottom);
  DrawLine(right, bottom, left, bottom);
  DrawLine(left, bottom, left, top);
  Changed();
}

void EmptyBar(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) Plot(x, y, 0);
  ForgetTextsUnderWindowBox(left, top, right, bottom);
  drawing::NoteErase(left + state.window.left, top + state.window.top, right + state.window.left,
                     bottom + state.window.top, WindowClip());
  Changed();
}

void PutPixel(int x, int y, int colour) {
  Plot(x, y, colour);
  drawing::NotePixel(x + state.window.left, y + state.window.top, static_cast<uint8_t>(colour & 15), WindowClip());
  Changed();
}

int GetPixel(int x, int y) {
  x += state.window.left;
  y += state.window.top;
  if (x < 0 || x >= kGraphicsWidth || y < 0 || y >= kGraphicsHeight) return 0;
  return machine.frame[static_cast<size_t>(y * kGraphicsWidth + x)];
}

void SetTextDirection(TextDirection direction) { state.direction = direction; }
void SetJustify(HorizontalJustify horizontal, VerticalJustify vertical) {
  state.horizontal = horizontal;
  state.vertical = vertical;
}

int TextWidth(std::string_view text) { return kCell * static_cast<int>(text.size()); }
int TextHeight(std::string_view) { return kCell; }

void WriteTextAt(int x, int y, std::string_view text) {
  const int length = kCell * static_cast<int>(text.size());
  int left = x, top = y;
  if (state.direction == TextDirection::Horizontal) {
    switch (state.horizontal) {
      case HorizontalJustify::Left: break;
      case HorizontalJustify::Centre: left = x - (length / 2 - 1); break;
      case HorizontalJustify::Right: left = x - length; break;
    }
    switch (state.vertical) {
      case VerticalJustify::Top: break;
      case VerticalJustify::Centre: top = y - kCell / 2; break;
      case VerticalJustify::Bottom: top = y - kCell; break;
    }
  } else {
    left = state.horizontal == HorizontalJustify::Centre ? x - 3 : x - kCell;
    switch (state.vertical) {
      case VerticalJustify::Top: break;
      case VerticalJustify::Centre: top = y - length / 2; break;
      case VerticalJustify::Bottom: top = y - length; break;
    }
  }
  DrawText(left, top, text);
  Changed();
}

void WriteText(std::string_view text) {
  WriteTextAt(state.pen_x, state.pen_y, text);
  if (state.direction == TextDirection::Horizontal && state.horizontal == HorizontalJustify::Left)
    state.pen_x += TextWidth(text);
}

void PutPicture(int x, int y, const Picture& picture) {
  for (int py = 0; py < picture.height; ++py)
    for (int px = 0; px < picture.width; ++px)
      Plot(x + px, y + py, picture.pixels[static_cast<size_t>(py * picture.width + px)]);
  if (picture.width > 0 && picture.height > 0)
    ForgetTextsUnderWindowBox(x, y, x + picture.width - 1, y + picture.height - 1);
  drawing::NotePicture(x + state.window.left, y + state.window.top, picture.width, picture.height, picture.pixels,
                       WindowClip());
  Changed();
}

}  // namespace pc::gfx
