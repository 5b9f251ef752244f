#pragma once
// What the graphics layer has drawn since graphics started, primitive by
// primitive, in absolute pixels and in the order drawn: lines with their
// style and clip, single pixels, boxes filled with the background, texts,
// stored pictures. The frame holds the pixels; this keeps the shapes, so
// that an output can draw the same screen as vectors, sharp at any size.
#include <cstdint>
#include <string>
#include <vector>

namespace pc::drawing {

struct Clip {
  int left = 0, top = 0, right = 639, bottom = 479;   // absolute, both corners inside
};

enum class Kind : uint8_t { Line, Pixel, Erase, Text, Picture };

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
  std::string text;            // a text's characters, code page 437
  std::vector<uint8_t> pixels; // a picture's colour numbers, rows from the top
};

// Forgets everything: graphics started, or the whole screen was cleared.
void Clear();
void NoteLine(int x1, int y1, int x2, int y2, uint8_t colour, uint16_t pattern, int thickness, const Clip& clip);
void NotePixel(int x, int y, uint8_t colour, const Clip& clip);
// A box filled with colour 0; what lay wholly inside it is forgotten.
void NoteErase(int left, int top, int right, int bottom, const Clip& clip);
void NoteText(int left, int top, int right, int bottom, bool upward, uint8_t colour, const std::string& text,
              const Clip& clip);
void NotePicture(int left, int top, int width, int height, const std::vector<uint8_t>& pixels, const Clip& clip);

const std::vector<Primitive>& Drawn();

}  // namespace pc::drawing
