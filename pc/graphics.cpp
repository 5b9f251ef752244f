// The graphics layer's drawing operations on machine.frame, with its
// settings in machine.graphics.
#include "pc/graphics.h"

#include <algorithm>
#include <cstdlib>

#include "pc/display.h"
#include "pc/drawing_record.h"
#include "pc/font8x8.h"
#include "pc/virtual_pc.h"

namespace pc::gfx {

namespace {

GraphicsState& State() { return machine.graphics; }
DrawingSettings& Drawing() { return machine.graphics.drawing; }

constexpr int kCell = 8;

// One pixel in absolute coordinates, kept inside the window.
void PlotAbsolute(int x, int y, int colour) {
  const Window& w = Drawing().window;
  // SetWindow accepts only windows that lie on the screen, so this test also keeps the index below
  // within the frame.
  if (x < w.left || x > w.right || y < w.top || y > w.bottom) return;
  machine.frame[static_cast<size_t>(y * kGraphicsWidth + x)] = static_cast<uint8_t>(colour & 15);
}

void Plot(int x, int y, int colour) {
  PlotAbsolute(x + Drawing().window.left, y + Drawing().window.top, colour);
}

// Called once per drawing operation, after its pixels are written, not once per pixel: a
// rectangle's four lines count as one change.
void Changed() { ++machine.frame_generation; }

drawing::Clip WindowClip() {
  const Window& w = Drawing().window;
  return drawing::Clip{w.left, w.top, w.right, w.bottom};
}

uint16_t Pattern() {
  switch (Drawing().line.style) {
    case LineStyle::Dashed: return kDashedPattern;
    case LineStyle::UserPattern: return Drawing().line.user_pattern;
    case LineStyle::Solid: break;
  }
  return 0xFFFF;
}

void KeepLabelsOver(int left, int top, int right, int bottom);

// Bresenham from (x1, y1) to (x2, y2) in window coordinates, the pattern's
// bits taken from the most significant one, one per pixel along the line.
void DrawLine(int x1, int y1, int x2, int y2) {
  const uint16_t pattern = Pattern();
  // The end points are noted unclipped, with the window beside them, so the recorded line keeps
  // its true slope where the window cuts it.
  drawing::NoteLine(x1 + Drawing().window.left, y1 + Drawing().window.top, x2 + Drawing().window.left, y2 + Drawing().window.top,
                    static_cast<uint8_t>(Drawing().colour), pattern, Drawing().line.thickness, WindowClip());
  // dy is held negative, so err weighs both axes in one number. From (0, 0) to (3, 1), dx is 3, dy
  // is -1 and err starts at 2; the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  // A thick line grows across its direction: up and down when mostly horizontal, sideways
  // otherwise. An exact diagonal counts as horizontal.
  const bool mostly_horizontal = dx >= -dy;
  const int half = Drawing().line.thickness >= 3 ? 1 : 0;
  int err = dx + dy;
  int x = x1, y = y1;
  for (int i = 0;; ++i) {
    // The pattern repeats every 16 pixels, and i advances over gaps too. With 0xAAAA the pixels 0,
    // 2, 4 and so on are drawn.
    if (pattern & (0x8000u >> (i & 15))) {
      for (int t = -half; t <= half; ++t) {
        if (mostly_horizontal) Plot(x, y + t, Drawing().colour);
        else Plot(x + t, y, Drawing().colour);
      }
    }
    // Tested after plotting, so the last point is drawn and a line from a point to itself still
    // gives one pixel.
    if (x == x2 && y == y2) break;
    // Taken once, before either step, because the first step changes err and the second must judge
    // by the old value.
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x += sx; }
    if (e2 <= dx) { err += dx; y += sy; }
  }
  if (!drawing::LabelsAt().empty()) {
    const int left = std::min(x1, x2) + Drawing().window.left, top = std::min(y1, y2) + Drawing().window.top;
    // The box grows by the line's half thickness, so a label touched only by a thick line's edge
    // is restored as well.
    KeepLabelsOver(left - half, top - half, std::max(x1, x2) + Drawing().window.left + half,
                   std::max(y1, y2) + Drawing().window.top + half);
  }
}

// Calls put(x, y) for each pixel of the text's letters, in absolute pixels,
// clipped to the text's window.
template <typename Put>
void ForEachLetterPixel(const drawing::Primitive& text, Put put) {
  const int n = static_cast<int>(text.text.size());
  const drawing::Clip& clip = text.clip;
  for (int i = 0; i < n; ++i) {
    const auto& glyph = FontGlyph(static_cast<uint8_t>(text.text[static_cast<size_t>(i)]));
    for (int gy = 0; gy < kCell; ++gy) {
      for (int gx = 0; gx < kCell; ++gx) {
        if (!(glyph[static_cast<size_t>(gy)] & (0x80 >> gx))) continue;
        // Upward: a quarter turn anticlockwise, the first character at the
        // bottom, a glyph's top row on the cell's left.
        const int x = text.upward ? text.x1 + gy : text.x1 + kCell * i + gx;
        // The first character takes the lowest cell and its leftmost column the lowest row. With
        // three characters, the first covers y1 + 16 to y1 + 23, and its gx 0 lands on y1 + 23.
        const int y = text.upward ? text.y1 + kCell * (n - 1 - i) + (kCell - 1 - gx) : text.y1 + gy;
        // The clip is the one noted with the text, not the current window, so a label stamped
        // again after SetWindow stays within the window it was drawn in.
        if (x >= clip.left && x <= clip.right && y >= clip.top && y <= clip.bottom) put(x, y);
      }
    }
  }
}

void PutAbsolute(int x, int y, int colour) {
  // Checks the screen only. Callers clip to the text's own window first, which may differ from the
  // current one, so PlotAbsolute would not do here.
  if (x < 0 || y < 0 || x >= kGraphicsWidth || y >= kGraphicsHeight) return;
  machine.frame[static_cast<size_t>(y * kGraphicsWidth + x)] = static_cast<uint8_t>(colour & 15);
}

// A label's letters over what lies under them: first every pixel next to a
// letter's pixel (the eight around it) in colour 0, inside the window, then
// the letters in their colour.
void StampLabel(const drawing::Primitive& label) {
  const drawing::Clip& clip = label.clip;
  // The outline is finished for the whole text before any letter is coloured; in a single pass,
  // one pixel's outline would blacken letter pixels already set beside it.
  ForEachLetterPixel(label, [&clip](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int ox = x + dx, oy = y + dy;
        if (ox >= clip.left && ox <= clip.right && oy >= clip.top && oy <= clip.bottom) PutAbsolute(ox, oy, 0);
      }
  });
  ForEachLetterPixel(label, [&label](int x, int y) { PutAbsolute(x, y, label.colour); });
}

// After a line or pixel drawn over the absolute box: the labels it may have
// touched get their letters back over it.
void KeepLabelsOver(int left, int top, int right, int bottom) {
  const std::vector<drawing::Primitive>& drawn = drawing::Drawn();
  // Each label touched is stamped whole, oldest first, so where two labels overlap the newer one
  // ends on top.
  for (const size_t at : drawing::LabelsAt()) {
    const drawing::Clip box = drawing::Covered(drawn[at]);
    if (box.left <= right && left <= box.right && box.top <= bottom && top <= box.bottom) StampLabel(drawn[at]);
  }
}

// Draws the text with its top-left corner at (left, top) in window
// coordinates; a label with its outline, kept over what is drawn later.
void DrawText(int left, int top, std::string_view text, bool outlined) {
  const int n = static_cast<int>(text.size());
  if (n == 0) return;
  const bool upward = Drawing().direction == TextDirection::Upward;
  const int x = left + Drawing().window.left, y = top + Drawing().window.top;
  // Both corners lie inside the box, hence the -1: three characters at x 100 cover 100 to 123. The
  // text is noted first, and the pixels are then drawn from the noted entry.
  drawing::NoteText(x, y, x + (upward ? kCell : kCell * n) - 1, y + (upward ? kCell * n : kCell) - 1, upward,
                    static_cast<uint8_t>(Drawing().colour), std::string(text), WindowClip(), outlined);
  // This reference holds only while nothing is added to the list; the drawing below adds nothing.
  const drawing::Primitive& noted = drawing::Drawn().back();
  if (outlined) StampLabel(noted);
  else ForEachLetterPixel(noted, [](int px, int py) { PutAbsolute(px, py, Drawing().colour); });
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

void InjectRegisterFailure(int result) { State().injected_register_failure = result; }
void InjectStartFailure(int result) { State().injected_start_failure = result; }

int RegisterDriver() {
  const int result = State().injected_register_failure;
  // Set back at once, so an injected code answers one call only.
  State().injected_register_failure = kOk;
  return result;
}

int Start() {
  const int result = State().injected_start_failure;
  State().injected_start_failure = kOk;
  // A failed start leaves mode, frame, settings and display list as they were; only the injected
  // code is used up.
  if (result != kOk) return result;
  // Must come before the mode and frame change, while the old screen can still be caught. A
  // restart within graphics takes no snap.
  if (machine.mode != VideoMode::Graphics640x480) display::Snap();
  State().drawing = DrawingSettings{};
  machine.mode = VideoMode::Graphics640x480;
  machine.frame.fill(0);
  // The list has to empty together with the frame, or labels from the earlier screen would be
  // stamped over new lines.
  drawing::Clear();
  ResetDacToDefaults();   // setting a mode loads the mode's own colours
  Changed();
  ++machine.text_generation;
  return kOk;
}

void Leave() {
  ResetVideoToTextMode();
  Changed();
}

// Graphics is on while the PC is in the graphics mode: one record says it.
bool Active() { return machine.mode == VideoMode::Graphics640x480; }

int MaxX() { return kGraphicsWidth - 1; }
int MaxY() { return kGraphicsHeight - 1; }
int MaxColour() { return 15; }

void SetWindow(int left, int top, int right, int bottom) {
  // Equal corners pass, giving a window one pixel wide or high.
  if (left < 0 || top < 0 || right > MaxX() || bottom > MaxY() || left > right || top > bottom) return;
  Drawing().window = Window{left, top, right, bottom};
  // The pen is held in window coordinates, so its old position would mean another place on the
  // screen. After SetWindow(100, 50, 199, 149), pen 0,0 is absolute (100, 50).
  Drawing().pen_x = Drawing().pen_y = 0;
}

Window CurrentWindow() { return Drawing().window; }

void ClearScreen() {
  // Clears beyond the window too, so the whole display list can be forgotten with it.
  machine.frame.fill(0);
  drawing::Clear();
  Drawing().pen_x = Drawing().pen_y = 0;
  Changed();
}

void SetColour(int colour) { Drawing().colour = colour & 15; }
int Colour() { return Drawing().colour; }

void SetLineSettings(const LineSettings& settings) {
  Drawing().line = settings;
  // Held to the two widths the drawing and the record know: 2 becomes 1, and 5 becomes 3.
  Drawing().line.thickness = settings.thickness >= 3 ? 3 : 1;
}
LineSettings CurrentLineSettings() { return Drawing().line; }

// The pen is not clipped and may lie outside the window; only pixels are tested when drawn.
void MoveTo(int x, int y) { Drawing().pen_x = x; Drawing().pen_y = y; }
void MoveRel(int dx, int dy) { Drawing().pen_x += dx; Drawing().pen_y += dy; }
int PenX() { return Drawing().pen_x; }
int PenY() { return Drawing().pen_y; }

void Line(int x1, int y1, int x2, int y2) {
  DrawLine(x1, y1, x2, y2);
  Changed();
}

void LineTo(int x, int y) {
  // The pen is the starting point, so it moves only after the line is drawn.
  DrawLine(Drawing().pen_x, Drawing().pen_y, x, y);
  MoveTo(x, y);
  Changed();
}

void LineRel(int dx, int dy) { LineTo(Drawing().pen_x + dx, Drawing().pen_y + dy); }

void Rectangle(int left, int top, int right, int bottom) {
  // Each side starts where the previous one ended and is noted as a line of its own, so the
  // pattern starts over at each corner.
  DrawLine(left, top, right, top);
  DrawLine(right, top, right, bottom);
  DrawLine(right, bottom, left, bottom);
  DrawLine(left, bottom, left, top);
  Changed();
}

void EmptyBar(int left, int top, int right, int bottom) {
  // The loops below need ordered corners; reversed ones would fill nothing.
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) Plot(x, y, 0);
  // Noting the erase also drops the shapes the bar covers wholly and ends labels it touches, so
  // later lines do not bring erased letters back.
  drawing::NoteErase(left + Drawing().window.left, top + Drawing().window.top, right + Drawing().window.left,
                     bottom + Drawing().window.top, WindowClip());
  Changed();
}

void PutPixel(int x, int y, int colour) {
  Plot(x, y, colour);
  drawing::NotePixel(x + Drawing().window.left, y + Drawing().window.top, static_cast<uint8_t>(colour & 15), WindowClip());
  // The pixel may have landed on a label, whose letters and outline must stay on top.
  if (!drawing::LabelsAt().empty())
    KeepLabelsOver(x + Drawing().window.left, y + Drawing().window.top, x + Drawing().window.left, y + Drawing().window.top);
  Changed();
}

int GetPixel(int x, int y) {
  x += Drawing().window.left;
  y += Drawing().window.top;
  if (x < 0 || x >= kGraphicsWidth || y < 0 || y >= kGraphicsHeight) return 0;
  return machine.frame[static_cast<size_t>(y * kGraphicsWidth + x)];
}

void SetTextDirection(TextDirection direction) { Drawing().direction = direction; }
void SetJustify(HorizontalJustify horizontal, VerticalJustify vertical) {
  Drawing().horizontal = horizontal;
  Drawing().vertical = vertical;
}

int TextWidth(std::string_view text) { return kCell * static_cast<int>(text.size()); }
int TextHeight(std::string_view) { return kCell; }

namespace {
// Justified as the settings say, then drawn.
void PlaceText(int x, int y, std::string_view text, bool outlined) {
  const int length = kCell * static_cast<int>(text.size());
  int left = x, top = y;
  if (Drawing().direction == TextDirection::Horizontal) {
    switch (Drawing().horizontal) {
      case HorizontalJustify::Left: break;
      // Three characters are 24 pixels long, so left is x - 11 and the text covers x - 11 to x +
      // 12.
      case HorizontalJustify::Centre: left = x - (length / 2 - 1); break;
      case HorizontalJustify::Right: left = x - length; break;
    }
    switch (Drawing().vertical) {
      case VerticalJustify::Top: break;
      case VerticalJustify::Centre: top = y - kCell / 2; break;
      case VerticalJustify::Bottom: top = y - kCell; break;
    }
  } else {
    // Upward text is 8 pixels wide: centred it covers x - 3 to x + 4, and both other settings put
    // it at x - 8 to x - 1, left of the point.
    left = Drawing().horizontal == HorizontalJustify::Centre ? x - 3 : x - kCell;
    switch (Drawing().vertical) {
      case VerticalJustify::Top: break;
      // The length runs down the screen here, so three characters centred on y start at y - 12 and
      // end at y + 11.
      case VerticalJustify::Centre: top = y - length / 2; break;
      case VerticalJustify::Bottom: top = y - length; break;
    }
  }
  DrawText(left, top, text, outlined);
  Changed();
}
}  // namespace

void WriteTextAt(int x, int y, std::string_view text) { PlaceText(x, y, text, false); }

void WriteLabelAt(int x, int y, std::string_view text) { PlaceText(x, y, text, true); }

void WriteText(std::string_view text) {
  WriteTextAt(Drawing().pen_x, Drawing().pen_y, text);
  // Successive calls thus join into one line of text. With other settings the pen stays, and the
  // next text is placed from the same point.
  if (Drawing().direction == TextDirection::Horizontal && Drawing().horizontal == HorizontalJustify::Left)
    Drawing().pen_x += TextWidth(text);
}

void PutPicture(int x, int y, const Picture& picture) {
  for (int py = 0; py < picture.height; ++py)
    for (int px = 0; px < picture.width; ++px)
      Plot(x + px, y + py, picture.pixels[static_cast<size_t>(py * picture.width + px)]);
  // Its texts, where they lie on the screen, clipped to the window.
  const Window& w = Drawing().window;
  std::vector<drawing::PictureLetters> letters;
  for (const PictureText& text : picture.texts) {
    // From picture pixels to screen pixels: with window left 100, x 10 and text left 5, the box
    // starts at 115.
    const drawing::Clip box{std::max(w.left, x + w.left + text.left), std::max(w.top, y + w.top + text.top),
                            std::min(w.right, x + w.left + text.right), std::min(w.bottom, y + w.top + text.bottom)};
    // Texts wholly outside the window are left out, as the record should list only letters that
    // can show.
    if (box.left > box.right || box.top > box.bottom || text.text.empty()) continue;
    letters.push_back(drawing::PictureLetters{box, static_cast<uint8_t>(text.colour & 15), text.shadow, text.text});
  }
  drawing::NotePicture(x + w.left, y + w.top, picture.width, picture.height, picture.pixels, WindowClip(),
                       std::move(letters));
  Changed();
}

}  // namespace pc::gfx
