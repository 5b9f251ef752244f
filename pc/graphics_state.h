#pragma once
// The graphics layer's settings, kept in the virtual PC's record beside the
// frame they draw into: the drawing window, the pen, the colour, the line
// style and the text's direction and justification.
#include <cstdint>
#include <vector>

#include "pc/drawn_shapes.h"

namespace pc::gfx {

// Results of starting graphics; 0 is success.
enum Result : int {
  kOk = 0,
  kNotInstalled = -1,
  kNotDetected = -2,
  kDriverInvalid = -4,
  kInvalidMode = -10,
};

struct Window {
  int left = 0, top = 0, right = 639, bottom = 479;   // absolute pixels
};

enum class LineStyle : uint8_t { Solid, Dashed, UserPattern };
constexpr uint16_t kDashedPattern = 0xF8F8;   // 5 drawn, 3 skipped
struct LineSettings {
  LineStyle style = LineStyle::Solid;
  uint16_t user_pattern = 0xFFFF;
  int thickness = 1;   // 1 or 3, a thick line centred on the thin one
};

enum class TextDirection : uint8_t { Horizontal, Upward };
enum class HorizontalJustify : uint8_t { Left, Centre, Right };
enum class VerticalJustify : uint8_t { Bottom, Centre, Top };

// What starting graphics sets back to its defaults.
struct DrawingSettings {
  Window window{};
  int colour = 15;
  int pen_x = 0, pen_y = 0;
  LineSettings line{};
  TextDirection direction = TextDirection::Horizontal;
  HorizontalJustify horizontal = HorizontalJustify::Left;
  VerticalJustify vertical = VerticalJustify::Top;
};

struct GraphicsState {
  DrawingSettings drawing{};
  // What was drawn since graphics started, shape by shape, for outputs that
  // draw the screen as vectors.
  std::vector<drawing::Primitive> drawn{};
  // Where the labels stand in drawn, so that a line drawn over one finds it
  // without reading the whole record.
  std::vector<size_t> labels_at{};
  // A failure a test asks the next RegisterDriver or Start to answer.
  int injected_register_failure = kOk;
  int injected_start_failure = kOk;
};

}  // namespace pc::gfx
