#pragma once
// The display list: the shapes the graphics layer has drawn since graphics
// started, in absolute pixels and in the order drawn, as the PC's record
// keeps them (pc/drawing_record notes them and answers them).
#include <cstdint>
#include <string>
#include <vector>

namespace pc::drawing {

struct Clip {
  int left = 0, top = 0, right = 639, bottom = 479;   // absolute, both corners inside
};

enum class Kind : uint8_t { Line, Pixel, Erase, Text, Picture };

// A text a stored picture holds, as it lies on the screen: the box its
// letters cover as far as the window shows them, its colour, and whether it
// is another text's shadow (its pixels belong to that text, but it is not
// read again).
struct PictureLetters {
  Clip box{};
  uint8_t colour = 15;
  bool shadow = false;
  std::string text;
};

struct Primitive {
  Kind kind = Kind::Line;
  uint8_t colour = 15;
  Clip clip{};
  // Line: from (x1, y1) to (x2, y2), both drawn. Pixel: (x1, y1). Erase and
  // Picture: the box from (x1, y1) to (x2, y2). Text: the top-left corner of
  // its box at (x1, y1), the bottom-right at (x2, y2) before the clip.
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  uint16_t pattern = 0xFFFF;   // a line's pixels, from the most significant bit on
  int thickness = 1;           // 1 or 3
  bool upward = false;         // a text read from bottom to top
  // A label: a text whose letters have a one-pixel outline in colour 0 and
  // stay over the lines and pixels drawn after it.
  bool outlined = false;
  std::string text;            // a text's characters, code page 437
  std::vector<uint8_t> pixels; // a picture's colour numbers, rows from the top
  std::vector<PictureLetters> letters;  // a picture's texts
};

// A text as a display made of character cells shows it: the box its
// letters cover as far as it shows (both corners inside), its colour, and
// its characters.
struct TextShown {
  int left = 0, top = 0, right = 0, bottom = 0;
  uint8_t colour = 15;
  bool upward = false;    // read from bottom to top
  std::string text{};
  bool shadow = false;    // a picture text's shadow, not read again
  bool outlined = false;  // a label, over whatever lies under it
};

}  // namespace pc::drawing
