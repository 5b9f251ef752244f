#pragma once
// The display list: what the graphics layer has drawn since graphics
// started, primitive by primitive, in absolute pixels and in the order
// drawn: lines with their style and clip, single pixels, boxes filled with
// the background, texts with their boxes and colours, stored pictures with
// their texts. The frame holds the pixels; this keeps the shapes, so that
// an output can draw the same screen as vectors, sharp at any size, and a
// display of character cells can write the texts as characters. One erase
// rule: what a filled box covers wholly is forgotten.
#include <cstdint>
#include <string>
#include <vector>

#include "pc/drawn_shapes.h"

namespace pc::drawing {

// Forgets everything: graphics started, or the whole screen was cleared.
void Clear();
void NoteLine(int x1, int y1, int x2, int y2, uint8_t colour, uint16_t pattern, int thickness, const Clip& clip);
void NotePixel(int x, int y, uint8_t colour, const Clip& clip);
// A box filled with colour 0; what lay wholly inside it is forgotten, and
// a label it covers in part is a plain text from then on.
void NoteErase(int left, int top, int right, int bottom, const Clip& clip);
// outlined: a label (pc/graphics.h, WriteLabelAt).
void NoteText(int left, int top, int right, int bottom, bool upward, uint8_t colour, const std::string& text,
              const Clip& clip, bool outlined = false);
void NotePicture(int left, int top, int width, int height, const std::vector<uint8_t>& pixels, const Clip& clip,
                 std::vector<PictureLetters> letters = {});

const std::vector<Primitive>& Drawn();
// The labels still standing, oldest first, as indexes into Drawn().
const std::vector<size_t>& LabelsAt();
// The box a primitive may cover, clipped: right < left or bottom < top when
// nothing of it shows.
Clip Covered(const Primitive& p);

// The texts of the list a display of character cells shows, oldest first:
// every text drawn and every text of a picture, but for those that a later
// filled box, picture or text covers in part (their letters are no longer
// whole, so they are not written as characters).
void TextsShown(const std::vector<Primitive>& drawn, std::vector<TextShown>& texts);

}  // namespace pc::drawing
