#include "frontend/terminal/character_picture.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "cp437/cp437.h"
#include "pc/drawing_record.h"
#include "pc/font8x8.h"

namespace frontend::terminal {

namespace {

constexpr const char* kFullBlock = "\xE2\x96\x88";  // U+2588: a cell of a fill reads as a fill, not as dots
constexpr int kDotsAcross = 2;  // in a Braille cell
constexpr int kDotsDown = 4;
constexpr int kFontCell = 8;  // the graphics font's letters are 8 x 8 pixels
// A colour covering more of the frame than this is a fill, not a line: it is
// neither dimmed nor thinned.
constexpr int kLinePixelsAtMost = pc::kGraphicsWidth * pc::kGraphicsHeight / 10;

std::array<std::array<char, 4>, 256> MakeBrailleGlyphs() {
  std::array<std::array<char, 4>, 256> glyphs{};
  for (int bits = 0; bits < 256; ++bits) {
    const int code = 0x2800 + bits;  // three bytes of UTF-8
    glyphs[bits] = {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (code & 0x3F)), '\0'};
  }
  return glyphs;
}
const std::array<std::array<char, 4>, 256> kBrailleGlyphs = MakeBrailleGlyphs();

constexpr std::array<std::array<uint8_t, kDotsAcross>, kDotsDown> kDotBit = {{{0x01, 0x08},
                                                                               {0x02, 0x10},
                                                                               {0x04, 0x20},
                                                                               {0x40, 0x80}}};

pc::Rgb8 Dimmed(pc::Rgb8 colour) {
  return pc::Rgb8{static_cast<uint8_t>(colour.red / 2), static_cast<uint8_t>(colour.green / 2),
                  static_cast<uint8_t>(colour.blue / 2)};
}

// The pixel span [from, to) of each of count dots along a side of size pixels.
void Spans(int count, int size, std::vector<int>& from, std::vector<int>& to) {
  from.resize(static_cast<size_t>(count));
  to.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const int a = std::min(size - 1, i * size / count);
    from[static_cast<size_t>(i)] = a;
    to[static_cast<size_t>(i)] = std::max(a + 1, (i + 1) * size / count);
  }
}

// What the frame is read as: its pixels with the texts' own pixels taken
// out, and how many pixels each colour has then.
struct Reading {
  std::vector<uint8_t> pixels;
  std::array<int, 16> counts{};
  uint8_t background = 0;
  int dim = -1;  // the thinned line colour; -1: none
};

// Whether a text's box is its whole lettering, horizontal and unclipped,
// so that the shapes of its letters say which pixels are its own.
bool WholeLine(const pc::drawing::TextShown& text) {
  return !text.upward && text.bottom - text.top + 1 == kFontCell &&
         text.right - text.left + 1 == kFontCell * static_cast<int>(text.text.size());
}

// Takes the text's own pixels out: the pixels of its letters' shapes where
// the whole line is known, else every pixel of its colour in its box. What
// was drawn over a text (a curve across a legend row) stays.
void TakeOutText(const pc::drawing::TextShown& text, Reading& reading) {
  auto take = [&reading, &text](int x, int y) {
    uint8_t& pixel = reading.pixels[static_cast<size_t>(y) * pc::kGraphicsWidth + static_cast<size_t>(x)];
    if (pixel != text.colour || pixel == reading.background) return;
    --reading.counts[pixel];
    pixel = reading.background;
  };
  if (!WholeLine(text)) {
    for (int y = text.top; y <= text.bottom; ++y)
      for (int x = text.left; x <= text.right; ++x) take(x, y);
    return;
  }
  for (size_t k = 0; k < text.text.size(); ++k) {
    const auto& glyph = pc::FontGlyph(static_cast<uint8_t>(text.text[k]));
    for (int gy = 0; gy < kFontCell; ++gy)
      for (int gx = 0; gx < kFontCell; ++gx)
        if (glyph[static_cast<size_t>(gy)] & (0x80 >> gx)) take(text.left + kFontCell * static_cast<int>(k) + gx, text.top + gy);
  }
}

void ReadFrame(const pc::VirtualPc& machine, const std::vector<pc::drawing::TextShown>& texts, Reading& reading) {
  reading.pixels.assign(machine.frame.begin(), machine.frame.end());
  reading.counts.fill(0);
  for (uint8_t& pixel : reading.pixels) ++reading.counts[pixel &= 15];
  reading.background = static_cast<uint8_t>(std::max_element(reading.counts.begin(), reading.counts.end()) -
                                            reading.counts.begin());
  for (const pc::drawing::TextShown& text : texts) TakeOutText(text, reading);
  reading.counts[reading.background] = 0;
  int commonest = -1, others = 0;
  for (int c = 0; c < 16; ++c) {
    if (reading.counts[c] == 0) continue;
    ++others;
    if (commonest < 0 || reading.counts[c] > reading.counts[commonest]) commonest = c;
  }
  // Dimmed only where it stands behind something else.
  reading.dim = (others >= 2 && reading.counts[commonest] <= kLinePixelsAtMost) ? commonest : -1;
}

// Whether a line colour other than the thinned one crosses the letter at
// index k of a whole line drawn under the curves (a label stays over them):
// such a letter leaves its cell to the curve's dots.
bool CurveOverLetter(const Reading& reading, const pc::drawing::TextShown& text, int k) {
  const int left = text.left + kFontCell * k;
  for (int y = text.top; y <= text.bottom; ++y)
    for (int x = left; x < left + kFontCell; ++x) {
      const uint8_t c = reading.pixels[static_cast<size_t>(y) * pc::kGraphicsWidth + static_cast<size_t>(x)];
      if (c != reading.background && c != reading.dim && reading.counts[c] <= kLinePixelsAtMost) return true;
    }
  return false;
}

// The colours seen in a dot's rectangle, as a bit for each colour number.
// A pixel of the dim colour counts only in the middle of the rectangle
// along its line: an upright stroke's pixels in the middle row, any other's
// in the middle half of the columns (wide enough that a line of one pixel in
// eight is not missed by every dot). So a dotted or dashed line keeps its
// gaps wherever they fall on a dot's middle, and a solid line stays whole.
uint16_t DotColours(const Reading& reading, int x0, int x1, int y0, int y1) {
  const int quarter_x = (x1 - x0) / 4;
  const int middle_x0 = x0 + quarter_x, middle_x1 = x1 - quarter_x;
  const int middle_y = (y0 + y1 - 1) / 2;
  const uint8_t* pixels = reading.pixels.data();
  uint16_t seen = 0;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* line = pixels + static_cast<size_t>(y) * pc::kGraphicsWidth;
    for (int x = x0; x < x1; ++x) {
      const uint8_t c = line[x];
      if (c == reading.background) continue;
      if (c == reading.dim) {
        const bool upright = (y > 0 && line[x - pc::kGraphicsWidth] == c) ||
                             (y + 1 < pc::kGraphicsHeight && line[x + pc::kGraphicsWidth] == c);
        const bool middle = upright ? y == middle_y : (x >= middle_x0 && x < middle_x1);
        if (!middle) continue;
      }
      seen = static_cast<uint16_t>(seen | (1u << c));
    }
  }
  return seen;
}

// The colour a cell is drawn in: any colour before the dim one, the rarer
// before the commoner.
int CellColour(const Reading& reading, uint16_t seen) {
  int best = -1;
  for (int c = 0; c < 16; ++c) {
    if ((seen & (1u << c)) == 0) continue;
    if (best < 0) {
      best = c;
      continue;
    }
    const bool c_dim = c == reading.dim, best_dim = best == reading.dim;
    if (c_dim != best_dim ? best_dim : reading.counts[c] < reading.counts[best]) best = c;
  }
  return best;
}

struct Placer {
  Grid& grid;
  std::vector<bool>& taken;
  pc::Rgb8 background;
  pc::Rgb8 dimmed;   // the thinned lines' colour (the grid, the axes)

  // Whether the cell shows the dots of a line other than the thinned ones:
  // a curve's.
  bool ShowsCurve(int column, int row) const {
    if (column < 0 || row < 0 || column >= grid.columns || row >= grid.rows) return false;
    const Cell& cell = CellAt(grid, column, row);
    const pc::Rgb8 c = cell.foreground;
    return cell.glyph != nullptr && std::string_view(cell.glyph) != " " &&
           !(c.red == dimmed.red && c.green == dimmed.green && c.blue == dimmed.blue);
  }

  bool Free(int column, int row) const {
    return column >= 0 && row >= 0 && column < grid.columns && row < grid.rows &&
           !taken[static_cast<size_t>(row * grid.columns + column)];
  }
  void Put(int column, int row, char character, pc::Rgb8 colour) {
    if (column < 0 || row < 0 || column >= grid.columns || row >= grid.rows) return;
    taken[static_cast<size_t>(row * grid.columns + column)] = true;
    Cell& cell = CellAt(grid, column, row);
    cell.glyph = cp437::Utf8(static_cast<uint8_t>(character), false);
    cell.foreground = colour;
    cell.background = background;
  }
};

// The cell nearest to a pixel's place along a side of size pixels.
double CellOf(double pixel, int cells, int size) { return pixel * cells / size; }

// Where a line of text goes: the first column, and the row nearest its
// middle.
struct LinePlace {
  const pc::drawing::TextShown* text = nullptr;
  int column = 0, row = 0, length = 0;
  std::bitset<256> under_curve;  // letters a curve crosses, which show its dots instead
};

LinePlace PlaceOf(const pc::drawing::TextShown& text, const Reading& reading, int columns, int rows) {
  LinePlace place;
  place.text = &text;
  place.length = std::min(static_cast<int>(text.text.size()), columns);
  if (WholeLine(text) && !text.outlined)
    for (int k = 0; k < place.length && k < static_cast<int>(place.under_curve.size()); ++k)
      place.under_curve[static_cast<size_t>(k)] = CurveOverLetter(reading, text, k);
  const double middle_x = (text.left + text.right + 1) / 2.0, middle_y = (text.top + text.bottom + 1) / 2.0;
  place.column = std::clamp(static_cast<int>(std::lround(CellOf(middle_x, columns, pc::kGraphicsWidth) - place.length / 2.0)),
                            0, columns - place.length);
  place.row = std::clamp(static_cast<int>(CellOf(middle_y, rows, pc::kGraphicsHeight)), 0, rows - 1);
  return place;
}

// Lines of text drawn on one pixel row, none covering another (the numbers
// along an axis are one line): they stay together on one terminal row.
struct LineGroup {
  int top = 0;    // in pixels
  int row = 0;    // the terminal row it goes to
  int shift = 0;  // columns moved right, when it goes beside another
  std::vector<const LinePlace*> lines{};
};

bool Cover(const LinePlace& a, const LinePlace& b) {
  return a.column < b.column + b.length && b.column < a.column + a.length;
}

bool Cover(const LineGroup& a, const LineGroup& b) {
  for (const LinePlace* x : a.lines)
    for (const LinePlace* y : b.lines)
      if (x->column + a.shift < y->column + b.shift + y->length && y->column + b.shift < x->column + a.shift + x->length)
        return true;
  return false;
}

// The groups top to bottom; a line that would cover another of its pixel
// row opens a group of its own just after it.
std::vector<LineGroup> GroupLines(const std::vector<LinePlace>& places) {
  std::vector<const LinePlace*> sorted;
  for (const LinePlace& place : places) sorted.push_back(&place);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const LinePlace* a, const LinePlace* b) { return a->text->top < b->text->top; });
  std::vector<LineGroup> groups;
  size_t first_of_top = 0;  // the first group of the current pixel row
  for (const LinePlace* place : sorted) {
    if (groups.empty() || groups.back().top != place->text->top) first_of_top = groups.size();
    size_t at = first_of_top;
    for (; at < groups.size(); ++at) {
      const bool covers = std::any_of(groups[at].lines.begin(), groups[at].lines.end(),
                                      [&](const LinePlace* other) { return Cover(*place, *other); });
      if (!covers) break;
    }
    if (at == groups.size()) groups.push_back(LineGroup{place->text->top, place->row, {}});
    groups[at].lines.push_back(place);
  }
  return groups;
}

// Every group on its own row or the nearest one below it where it comes
// after every group above it that it would cover; then, where that runs off
// the bottom, moved up as far as the groups below it need. So a line never
// passes another above or below it: when rows run short, the lines crowd
// upwards in their order; only when even that runs out do the top ones of
// the crowd leave their place (see Kept and MergeBeside), never drawn over
// the lines above them.
void OrderRows(std::vector<LineGroup>& groups, int rows) {
  const size_t n = groups.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j < i; ++j)
      if (Cover(groups[j], groups[i])) groups[i].row = std::max(groups[i].row, groups[j].row + 1);
  for (size_t i = n; i-- > 0;) {
    groups[i].row = std::min(groups[i].row, rows - 1);
    for (size_t k = i + 1; k < n; ++k)
      if (Cover(groups[i], groups[k])) groups[i].row = std::min(groups[i].row, groups[k].row - 1);
    groups[i].row = std::max(groups[i].row, 0);
  }
}

// Whether each group keeps its row: not when a group above it that it
// would cover (and that is kept) is on the same row or below, which happens
// only when there are more lines than rows.
std::vector<bool> Kept(const std::vector<LineGroup>& groups) {
  std::vector<bool> kept(groups.size(), true);
  for (size_t i = 0; i < groups.size(); ++i)
    for (size_t j = 0; j < i && kept[i]; ++j)
      if (kept[j] && groups[j].row >= groups[i].row && Cover(groups[j], groups[i])) kept[i] = false;
  return kept;
}

// A group left out for want of rows goes beside the lines of another row
// instead (legend lines side by side rather than lost): on the row nearest
// its own where, moved right, it covers nothing kept, a blank column either
// side, inside the picture's border. False where no row has the room.
bool MergeBeside(LineGroup& group, const std::vector<LineGroup>& groups, const std::vector<bool>& kept, int columns,
                 int rows) {
  int first = columns, end = 0;
  for (const LinePlace* place : group.lines) {
    first = std::min(first, place->column);
    end = std::max(end, place->column + place->length);
  }
  const int width = end - first, own_row = group.lines.front()->row;
  LineGroup moved = group;
  moved.lines.clear();
  for (int distance = 0; distance < rows; ++distance) {
    for (int side = 0; side < (distance == 0 ? 1 : 2); ++side) {
      const int row = side == 0 ? own_row + distance : own_row - distance;
      if (row < 0 || row >= rows) continue;
      for (int start = first; start + width < columns - 1; ++start) {
        // The span with its blank columns, as one line, against every kept
        // group of the row.
        LinePlace span;
        span.column = start - 1;
        span.length = width + 2;
        moved.lines.assign(1, &span);
        moved.shift = 0;
        bool free = true;
        for (size_t k = 0; k < groups.size() && free; ++k)
          free = !(kept[k] && groups[k].row == row && Cover(moved, groups[k]));
        if (!free) continue;
        group.row = row;
        group.shift = start - first;
        return true;
      }
    }
  }
  return false;
}

void PlaceLines(const std::vector<LinePlace>& places, const std::array<pc::Rgb8, 16>& colours, Placer& placer) {
  std::vector<LineGroup> groups = GroupLines(places);
  OrderRows(groups, placer.grid.rows);
  std::vector<bool> kept = Kept(groups);
  for (size_t i = 0; i < groups.size(); ++i)
    if (!kept[i]) kept[i] = MergeBeside(groups[i], groups, kept, placer.grid.columns, placer.grid.rows);
  for (size_t i = 0; i < groups.size(); ++i) {
    if (!kept[i]) continue;
    const LineGroup& group = groups[i];
    for (const LinePlace* place : group.lines) {
      const pc::drawing::TextShown& text = *place->text;
      for (int k = 0; k < place->length; ++k) {
        // A letter is 8 pixels wide and its cell may cover fewer or others:
        // where the curve crosses the letter outside its cell, the cell has
        // no dot of it to show, and the letter stays.
        const int column = place->column + group.shift + k;
        const bool crossed = static_cast<size_t>(k) < place->under_curve.size() &&
                             place->under_curve[static_cast<size_t>(k)] && placer.ShowsCurve(column, group.row);
        if (!crossed) placer.Put(column, group.row, text.text[static_cast<size_t>(k)], colours[text.colour & 15]);
      }
    }
  }
}

// Pieces of at most length characters, broken at spaces where one is near.
std::vector<std::string> Wrap(const std::string& text, int length) {
  std::vector<std::string> pieces;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = std::min(text.size(), at + static_cast<size_t>(length));
    if (end < text.size()) {
      const size_t space = text.rfind(' ', end);
      if (space != std::string::npos && space > at) end = space;
    }
    pieces.push_back(text.substr(at, end - at));
    at = end;
    while (at < text.size() && text[at] == ' ') ++at;
  }
  return pieces;
}

// An upward text as letters down a column, read from the top; where the
// picture has too few rows, in columns side by side, two cells apart, moved
// left past what other texts hold.
void PlaceUpward(const pc::drawing::TextShown& text, pc::Rgb8 colour, Placer& placer) {
  const int rows = placer.grid.rows;
  const std::vector<std::string> pieces = Wrap(text.text, rows);
  const double middle_x = (text.left + text.right + 1) / 2.0, middle_y = (text.top + text.bottom + 1) / 2.0;
  const int last_column = static_cast<int>(CellOf(middle_x, placer.grid.columns, pc::kGraphicsWidth));
  const int middle_row = static_cast<int>(CellOf(middle_y, rows, pc::kGraphicsHeight));
  const int count = static_cast<int>(pieces.size());
  for (int p = 0; p < count; ++p) {
    const std::string& piece = pieces[static_cast<size_t>(p)];
    const int n = static_cast<int>(piece.size());
    const int top = std::clamp(middle_row - n / 2, 0, std::max(0, rows - n));
    auto column_free = [&](int column) {
      for (int i = 0; i < n; ++i)
        if (!placer.Free(column, top + i)) return false;
      return true;
    };
    int column = std::max(0, last_column - 2 * (count - 1 - p));
    while (column > 0 && !column_free(column)) --column;
    for (int i = 0; i < n; ++i) placer.Put(column, top + i, piece[static_cast<size_t>(i)], colour);
  }
}

}  // namespace

PictureLayout FitPicture(int terminal_columns, int terminal_rows) {
  PictureLayout layout;
  layout.rows = std::max(1, terminal_rows);
  // A cell is about twice as tall as it is wide.
  const int shaped = layout.rows * 2 * 4 / 3;
  layout.columns = std::max(1, std::min(terminal_columns, std::max(pc::kTextColumns, shaped)));
  layout.origin_column = std::max(0, (terminal_columns - layout.columns) / 2);
  return layout;
}

const char* BrailleGlyph(uint8_t bits) { return kBrailleGlyphs[bits].data(); }

struct CharacterPicture::Scratch {
  std::vector<pc::drawing::TextShown> texts;
  Reading reading;
  std::vector<int> x_from, x_to, y_from, y_to;
  std::vector<bool> taken;
  std::vector<LinePlace> places;
};

CharacterPicture::CharacterPicture() : scratch_(std::make_unique<Scratch>()) {}
CharacterPicture::~CharacterPicture() = default;
CharacterPicture::CharacterPicture(CharacterPicture&&) noexcept = default;
CharacterPicture& CharacterPicture::operator=(CharacterPicture&&) noexcept = default;

void CharacterPicture::Build(const pc::VirtualPc& machine, int terminal_columns, int terminal_rows, Grid& grid) {
  const PictureLayout layout = FitPicture(terminal_columns, terminal_rows);
  if (grid.columns != layout.columns || grid.rows != layout.rows || grid.origin_column != layout.origin_column ||
      grid.origin_row != layout.origin_row) {
    ShapeGrid(grid, layout.origin_column, layout.origin_row, layout.columns, layout.rows);
  }
  Scratch& s = *scratch_;
  Reading& reading = s.reading;
  std::vector<int>&x_from = s.x_from, &x_to = s.x_to, &y_from = s.y_from, &y_to = s.y_to;
  pc::drawing::TextsShown(machine.graphics.drawn, s.texts);
  ReadFrame(machine, s.texts, reading);
  Spans(layout.columns * kDotsAcross, pc::kGraphicsWidth, x_from, x_to);
  Spans(layout.rows * kDotsDown, pc::kGraphicsHeight, y_from, y_to);
  std::array<pc::Rgb8, 16> colours;
  for (int i = 0; i < 16; ++i) colours[i] = pc::DisplayedColour(i);
  const pc::Rgb8 background = colours[reading.background];

  for (int row = 0; row < layout.rows; ++row) {
    for (int column = 0; column < layout.columns; ++column) {
      std::array<uint16_t, kDotsAcross * kDotsDown> dots{};
      uint16_t seen = 0;
      for (int dy = 0; dy < kDotsDown; ++dy) {
        const size_t y = static_cast<size_t>(row * kDotsDown + dy);
        for (int dx = 0; dx < kDotsAcross; ++dx) {
          const size_t x = static_cast<size_t>(column * kDotsAcross + dx);
          const uint16_t colours_here = DotColours(reading, x_from[x], x_to[x], y_from[y], y_to[y]);
          dots[static_cast<size_t>(dy * kDotsAcross + dx)] = colours_here;
          seen = static_cast<uint16_t>(seen | colours_here);
        }
      }
      Cell& cell = CellAt(grid, column, row);
      cell.background = background;
      cell.blink = false;
      const int colour = CellColour(reading, seen);
      if (colour < 0) {
        cell.glyph = " ";
        cell.foreground = background;
        continue;
      }
      uint8_t bits = 0;
      for (int dy = 0; dy < kDotsDown; ++dy)
        for (int dx = 0; dx < kDotsAcross; ++dx)
          if (dots[static_cast<size_t>(dy * kDotsAcross + dx)] & (1u << colour)) bits = static_cast<uint8_t>(bits | kDotBit[dy][dx]);
      const bool fill = reading.counts[colour] > kLinePixelsAtMost;
      cell.glyph = bits == 0xFF && fill ? kFullBlock : BrailleGlyph(bits);
      cell.foreground = colour == reading.dim ? Dimmed(colours[colour]) : colours[colour];
    }
  }

  // The lines of text first, so that an upward caption moves aside for them.
  s.taken.assign(static_cast<size_t>(layout.columns) * layout.rows, false);
  Placer placer{grid, s.taken, background, reading.dim >= 0 ? Dimmed(colours[reading.dim]) : background};
  std::vector<LinePlace>& places = s.places;
  places.clear();
  for (const pc::drawing::TextShown& text : s.texts)
    if (!text.upward && !text.shadow && !text.text.empty()) places.push_back(PlaceOf(text, reading, layout.columns, layout.rows));
  PlaceLines(places, colours, placer);
  for (const pc::drawing::TextShown& text : s.texts)
    if (text.upward) PlaceUpward(text, colours[text.colour & 15], placer);
}

}  // namespace frontend::terminal
