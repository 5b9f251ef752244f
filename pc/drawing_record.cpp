/*
 * Keeps the ordered list of drawn shapes in machine.graphics, beside a second list with the
 * positions of the outlined texts in it. The Note functions append to the first; an erase also
 * removes shapes, which shifts positions, so the second list is rebuilt from the outlined flags.
 * Erases and pictures clear that flag on labels they touch. TextsShown works on a list handed to
 * it and replays it in order to find the texts still whole.
 */
#include "pc/drawing_record.h"

#include <algorithm>

#include "pc/virtual_pc.h"

namespace pc::drawing {

namespace {
std::vector<Primitive>& Shapes() { return machine.graphics.drawn; }
std::vector<size_t>& Labels() { return machine.graphics.labels_at; }

bool Overlap(const Clip& a, const Clip& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Something opaque drawn over part of a label: the label's letters are no
// longer whole, so they are not put back over later lines.
void EndLabelsUnder(const Clip& box) {
  // Only the flag changes here; the position list still names the label until FindLabels runs, so
  // callers run it next.
  for (const size_t at : Labels())
    if (Overlap(Covered(Shapes()[at]), box)) Shapes()[at].outlined = false;
}

void FindLabels() {
  Labels().clear();
  for (size_t at = 0; at < Shapes().size(); ++at)
    if (Shapes()[at].outlined) Labels().push_back(at);
}

bool Inside(const Clip& inner, const Clip& outer) {
  // An empty box counts as inside whatever the outer box is, so shapes clipped away entirely leave
  // the list at the next erase that shows.
  return inner.right < inner.left || inner.bottom < inner.top ||
         (inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
          inner.bottom <= outer.bottom);
}

// A primitive of a kind over the box or the line from (x1, y1) to (x2, y2).
Primitive Shape(Kind kind, int x1, int y1, int x2, int y2, uint8_t colour, const Clip& clip) {
  Primitive p;
  p.kind = kind;
  p.x1 = x1, p.y1 = y1, p.x2 = x2, p.y2 = y2;
  p.colour = colour;
  p.clip = clip;
  return p;
}
}  // namespace

Clip Covered(const Primitive& p) {
  int left = std::min(p.x1, p.x2), right = std::max(p.x1, p.x2);
  int top = std::min(p.y1, p.y2), bottom = std::max(p.y1, p.y2);
  // Widened before the clip is applied, so the extra pixel cannot reach past the window. A thick
  // line from (10, 20) to (50, 20) gives 9 to 51 across and 19 to 21 down.
  if (p.kind == Kind::Line && p.thickness >= 3) --left, --top, ++right, ++bottom;
  // A label's outline lies one pixel around its letters.
  if (p.kind == Kind::Text && p.outlined) --left, --top, ++right, ++bottom;
  return Clip{std::max(left, p.clip.left), std::max(top, p.clip.top), std::min(right, p.clip.right),
              std::min(bottom, p.clip.bottom)};
}

void Clear() {
  Shapes().clear();
  Labels().clear();
}

void NoteLine(int x1, int y1, int x2, int y2, uint8_t colour, uint16_t pattern, int thickness, const Clip& clip) {
  Primitive p = Shape(Kind::Line, x1, y1, x2, y2, colour, clip);
  p.pattern = pattern;
  p.thickness = thickness;
  Shapes().push_back(std::move(p));
}

void NotePixel(int x, int y, uint8_t colour, const Clip& clip) {
  if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
  Shapes().push_back(Shape(Kind::Pixel, x, y, x, y, colour, clip));
}

void NoteErase(int left, int top, int right, int bottom, const Clip& clip) {
  Primitive p = Shape(Kind::Erase, left, top, right, bottom, 0, clip);
  const Clip box = Covered(p);
  // An empty box must stop here, because Overlap can still hold for one: left 10 and right 5 pass
  // its test against a label from 0 to 20.
  if (box.right < box.left || box.bottom < box.top) return;
  std::erase_if(Shapes(), [&](const Primitive& earlier) { return Inside(Covered(earlier), box); });
  // The removal has shifted positions, so the labels are found again before EndLabelsUnder uses
  // them as indexes, and once more afterwards to drop those it ended.
  FindLabels();
  EndLabelsUnder(box);
  FindLabels();
  Shapes().push_back(std::move(p));
}

void NoteText(int left, int top, int right, int bottom, bool upward, uint8_t colour, const std::string& text,
              const Clip& clip, bool outlined) {
  Primitive p = Shape(Kind::Text, left, top, right, bottom, colour, clip);
  p.upward = upward;
  p.text = text;
  p.outlined = outlined;
  // The size before the push is the position the text is about to take.
  if (outlined) Labels().push_back(Shapes().size());
  Shapes().push_back(std::move(p));
}

void NotePicture(int left, int top, int width, int height, const std::vector<uint8_t>& pixels, const Clip& clip,
                 std::vector<PictureLetters> letters) {
  if (width <= 0 || height <= 0) return;
  Primitive p = Shape(Kind::Picture, left, top, left + width - 1, top + height - 1, 0, clip);
  // Shapes under a picture stay in the list, unlike under an erase; only the labels it touches
  // lose their standing.
  EndLabelsUnder(Covered(p));
  FindLabels();
  p.pixels = pixels;
  p.letters = std::move(letters);
  Shapes().push_back(std::move(p));
}

// The reference follows the live list, and a later Note call may move or remove its elements.
const std::vector<Primitive>& Drawn() { return Shapes(); }
const std::vector<size_t>& LabelsAt() { return Labels(); }

void TextsShown(const std::vector<Primitive>& drawn, std::vector<TextShown>& texts) {
  texts.clear();
  // One shared pixel is enough to drop a text, and a dropped text does not come back later in the
  // replay.
  const auto covered_in_part = [&texts](const Clip& box) {
    std::erase_if(texts, [&box](const TextShown& text) {
      return text.left <= box.right && box.left <= text.right && text.top <= box.bottom && box.top <= text.bottom;
    });
  };
  for (const Primitive& p : drawn) {
    switch (p.kind) {
      case Kind::Line:
      case Kind::Pixel: break;
      case Kind::Erase: covered_in_part(Covered(p)); break;
      case Kind::Text: {
        // The letters' own box, without a label's outline.
        const Clip box{std::max(p.x1, p.clip.left), std::max(p.y1, p.clip.top), std::min(p.x2, p.clip.right),
                       std::min(p.y2, p.clip.bottom)};
        if (p.text.empty() || box.left > box.right || box.top > box.bottom) break;
        // Done before the push, or the text would remove itself. The same text drawn twice in one
        // place is thus listed once.
        covered_in_part(box);
        texts.push_back(TextShown{box.left, box.top, box.right, box.bottom, p.colour, p.upward, p.text, false, p.outlined});
        break;
      }
      case Kind::Picture:
        covered_in_part(Covered(p));
        // The picture's own texts are not tested against each other, so a text and its overlapping
        // shadow both stay.
        for (const PictureLetters& letters : p.letters)
          texts.push_back(TextShown{letters.box.left, letters.box.top, letters.box.right, letters.box.bottom, letters.colour,
                                    false, letters.text, letters.shadow, false});
        break;
    }
  }
}

}  // namespace pc::drawing
