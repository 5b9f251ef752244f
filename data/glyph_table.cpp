// The glyph table, built once from small drawing rules: the box-drawing
// shapes from which arms a code has (none, single or double line), the
// pictures from a few shapes each.
#include "data/glyph_table.h"

#include <cmath>
#include <cstdlib>

namespace data {

namespace {

constexpr int kWidth = 8;
constexpr int kRows = kGlyphRows;

struct Cell {
  std::array<uint8_t, kRows> rows{};
  void Set(int x, int y) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kRows) return;
    rows[static_cast<size_t>(y)] = static_cast<uint8_t>(rows[static_cast<size_t>(y)] | (0x80 >> x));
  }
  void Clear(int x, int y) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kRows) return;
    rows[static_cast<size_t>(y)] = static_cast<uint8_t>(rows[static_cast<size_t>(y)] & ~(0x80 >> x));
  }
  void HLine(int x1, int x2, int y) { for (int x = x1; x <= x2; ++x) Set(x, y); }
  void VLine(int x, int y1, int y2) { for (int y = y1; y <= y2; ++y) Set(x, y); }
  void Fill(int x1, int y1, int x2, int y2) { for (int y = y1; y <= y2; ++y) HLine(x1, x2, y); }
};

// A picture two cells wide, split into its left and right cell.
struct WideCell {
  Cell left, right;
  void Set(int x, int y) { x < kWidth ? left.Set(x, y) : right.Set(x - kWidth, y); }
  void Clear(int x, int y) { x < kWidth ? left.Clear(x, y) : right.Clear(x - kWidth, y); }
  void HLine(int x1, int x2, int y) { for (int x = x1; x <= x2; ++x) Set(x, y); }
  void VLine(int x, int y1, int y2) { for (int y = y1; y <= y2; ++y) Set(x, y); }
};

// --- Box drawing ----------------------------------------------------------
// Single lines are columns 3-4 upright and row 7 across; double lines are
// columns 1-2 and 5-6, rows 6 and 8.
struct Arms { int up, down, left, right; };

int MinRow(int weight) { return weight == 2 ? 6 : 7; }
int MaxRow(int weight) { return weight == 2 ? 8 : 7; }
int MinCol(int weight) { return weight == 2 ? 1 : 3; }
int MaxCol(int weight) { return weight == 2 ? 6 : 4; }

Cell BoxShape(Arms a) {
  Cell c;
  const int across = std::max(a.left, a.right);
  const int upright = std::max(a.up, a.down);
  const bool across_continuous = a.left == 2 && a.right == 2;
  const bool upright_continuous = a.up == 2 && a.down == 2;
  // Upright arms.
  for (int side = 0; side < 2; ++side) {
    const bool is_up = side == 0;
    const int weight = is_up ? a.up : a.down;
    if (weight == 0) continue;
    const int opposite = is_up ? a.down : a.up;
    struct Stroke { int x1, x2, near_arm, far_arm; };
    Stroke strokes[2];
    int count = 0;
    if (weight == 1) {
      strokes[count++] = {3, 4, 0, 0};
    } else {
      strokes[count++] = {1, 2, a.left, a.right};
      strokes[count++] = {5, 6, a.right, a.left};
    }
    for (int s = 0; s < count; ++s) {
      int edge;   // the row where the arm meets the centre
      if (weight == 1) {
        if (across_continuous && opposite == 0) edge = is_up ? 6 : 8;
        else edge = is_up ? MaxRow(across) : MinRow(across);
      } else if (strokes[s].near_arm) {
        edge = is_up ? MinRow(strokes[s].near_arm) : MaxRow(strokes[s].near_arm);
      } else if (strokes[s].far_arm) {
        edge = is_up ? MaxRow(strokes[s].far_arm) : MinRow(strokes[s].far_arm);
      } else {
        edge = 7;
      }
      for (int x = strokes[s].x1; x <= strokes[s].x2; ++x) {
        if (is_up) c.VLine(x, 0, edge);
        else c.VLine(x, edge, kRows - 1);
      }
    }
  }
  // Arms across.
  for (int side = 0; side < 2; ++side) {
    const bool is_left = side == 0;
    const int weight = is_left ? a.left : a.right;
    if (weight == 0) continue;
    const int opposite = is_left ? a.right : a.left;
    struct Stroke { int y, near_arm, far_arm; };
    Stroke strokes[2];
    int count = 0;
    if (weight == 1) {
      strokes[count++] = {7, 0, 0};
    } else {
      strokes[count++] = {6, a.up, a.down};
      strokes[count++] = {8, a.down, a.up};
    }
    for (int s = 0; s < count; ++s) {
      int edge;   // the column where the arm meets the centre
      if (weight == 1) {
        if (upright_continuous && opposite == 0) edge = is_left ? 1 : 6;
        else edge = is_left ? MaxCol(upright) : MinCol(upright);
      } else if (strokes[s].near_arm) {
        edge = is_left ? MinCol(strokes[s].near_arm) : MaxCol(strokes[s].near_arm);
      } else if (strokes[s].far_arm) {
        edge = is_left ? MaxCol(strokes[s].far_arm) : MinCol(strokes[s].far_arm);
      } else {
        edge = is_left ? 4 : 3;
      }
      if (is_left) c.HLine(0, edge, strokes[s].y);
      else c.HLine(edge, kWidth - 1, strokes[s].y);
    }
  }
  return c;
}

// Codes 179 to 218 in order: up, down, left, right.
constexpr Arms kBoxArms[] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0},  // 179-183
    {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0},  // 184-188
    {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1},  // 189-193
    {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},  // 194-198
    {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2},  // 199-203
    {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},  // 204-208
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},  // 209-213
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},  // 214-218
};

Cell Shade(uint8_t even_rows, uint8_t odd_rows) {
  Cell c;
  for (int y = 0; y < kRows; ++y) c.rows[static_cast<size_t>(y)] = (y % 2) ? odd_rows : even_rows;
  return c;
}

// --- The hourglass ----------------------------------------------------------
// Rows 0 and 15 are its caps; between them each row's glass reaches this far
// out from the middle.
constexpr int kHalfWidth[kRows] = {4, 3, 3, 3, 2, 2, 1, 1, 1, 1, 2, 2, 3, 3, 3, 4};

Cell Hourglass(int stage) {   // 0: all sand on top, 4: all below
  Cell c;
  c.HLine(0, 7, 0);
  c.HLine(0, 7, 15);
  for (int y = 1; y < 15; ++y) {
    const int w = kHalfWidth[y];
    c.Set(3 - w, y);
    c.Set(4 + w, y);
  }
  // Six rows of sand: those above the neck (rows 1-6) hold 6 - 1.5 * stage
  // rows, lying at the neck; the rest lies in rows 9-14.
  const int above = 6 - (stage * 3 + 1) / 2;
  const int below = 6 - above;
  for (int y = 7 - above; y <= 6; ++y) {
    const int w = kHalfWidth[y];
    c.HLine(4 - w, 3 + w, y);
  }
  for (int y = 15 - below; y <= 14; ++y) {
    const int w = kHalfWidth[y];
    c.HLine(4 - w, 3 + w, y);
  }
  if (stage > 0 && stage < 4) {   // the falling thread
    c.VLine(3, 7, 14 - below);
  }
  return c;
}

// The hourglass on its side, half the sand in each bulb: 16 columns, its
// glass reaching this far above and below row 7.5.
constexpr int kSideHalfHeight[16] = {6, 6, 5, 4, 3, 2, 1, 1, 1, 1, 2, 3, 4, 5, 6, 6};

WideCell HourglassTurning() {
  WideCell w;
  w.VLine(0, 2, 13);
  w.VLine(15, 2, 13);
  for (int x = 1; x < 15; ++x) {
    const int h = kSideHalfHeight[x];
    w.Set(x, 8 - h);
    w.Set(x, 7 + h);
    if (x < 6 || x > 9) {   // the sand settled along each bulb's lower side
      for (int y = 9; y < 7 + h; ++y) w.Set(x, y);
    }
  }
  return w;
}

// --- A read head over a platter (two cells) ---------------------------------
WideCell ReadHead(int position) {   // 0 to 3, outside in
  WideCell w;
  // The platter seen from the side: a flat ellipse, and its spindle.
  for (int i = 0; i < 96; ++i) {
    const double a = i * 2.0 * M_PI / 96.0;
    w.Set(static_cast<int>(std::lround(7.5 + 7.5 * std::cos(a))),
          static_cast<int>(std::lround(12.0 + 3.0 * std::sin(a))));
  }
  w.VLine(7, 11, 13);
  w.VLine(8, 11, 13);
  // The arm from its pivot at the top right down to the head.
  const int head_x = 2 + 3 * position;
  const double pivot_x = 14.0, pivot_y = 1.0;
  for (int i = 0; i <= 16; ++i) {
    const double t = i / 16.0;
    w.Set(static_cast<int>(std::lround(pivot_x + (head_x - pivot_x) * t)),
          static_cast<int>(std::lround(pivot_y + (8.0 - pivot_y) * t)));
  }
  w.HLine(13, 15, 0);
  w.HLine(13, 15, 1);
  w.HLine(head_x - 1, head_x + 1, 9);
  w.HLine(head_x - 1, head_x + 1, 10);
  return w;
}

Cell Diskette() {
  Cell c;
  c.HLine(0, 6, 3); c.HLine(0, 7, 14);
  c.VLine(0, 3, 14); c.VLine(7, 4, 14);
  c.Set(7, 4);
  c.Fill(2, 3, 5, 6); c.Clear(4, 4); c.Clear(4, 5);   // the shutter
  c.HLine(2, 5, 10); c.HLine(2, 5, 12); c.VLine(2, 10, 12); c.VLine(5, 10, 12);   // the label
  return c;
}

// --- A spinning platter --------------------------------------------------------
Cell Platter(int quarter) {
  Cell c;
  // An ellipse a little taller than wide, so it looks round in an 8 x 16 cell.
  for (int i = 0; i < 64; ++i) {
    const double a = i * 2.0 * M_PI / 64.0;
    c.Set(static_cast<int>(std::lround(3.5 + 3.5 * std::cos(a))),
          static_cast<int>(std::lround(7.5 + 5.5 * std::sin(a))));
  }
  c.Fill(3, 7, 4, 8);   // the spindle
  // A marker spoke that turns a quarter each frame.
  const double a = -M_PI / 2.0 + quarter * M_PI / 2.0;
  for (int r = 2; r <= 4; ++r) {
    c.Set(static_cast<int>(std::lround(3.5 + 0.7 * r * std::cos(a))),
          static_cast<int>(std::lround(7.5 + 1.1 * r * std::sin(a))));
  }
  return c;
}

// --- A tap over three cells and the glass below its spout ------------------
// The tap is 24 pixels wide: a spout in the left cell, the pipe running
// right, a handle in the middle cell.
void Tap(Cell& left, Cell& middle, Cell& right) {
  WideCell lm;   // left and middle cells
  lm.HLine(1, 15, 8); lm.HLine(0, 15, 12);    // the pipe
  lm.VLine(0, 8, 15); lm.VLine(1, 8, 12);     // the spout turning down
  lm.VLine(4, 13, 15); lm.HLine(0, 4, 15);
  lm.HLine(9, 14, 3); lm.VLine(11, 3, 7); lm.VLine(12, 3, 7);   // the handle
  left = lm.left;
  middle = lm.right;
  for (int x = 0; x <= 3; ++x) { middle.Set(x, 8); middle.Set(x, 12); }
  right = Cell{};
  right.HLine(0, 4, 8); right.HLine(0, 4, 12);
  right.VLine(5, 7, 13); right.VLine(6, 7, 13);  // the flange at the wall
  right.VLine(7, 0, 15);
}

Cell Glass(int frame) {   // 0 to 20: the level rises while the stream runs
  Cell c;
  c.VLine(0, 4, 15); c.VLine(7, 4, 15); c.HLine(0, 7, 15);
  const int level_rows = frame * 10 / 20;          // 0 to 10 rows of water
  for (int y = 15 - level_rows; y <= 14; ++y) c.HLine(1, 6, y);
  if (frame < 20) {
    const int drop = (frame * 3) % 12;             // a drop falling through the stream
    c.VLine(2, 0, 14 - level_rows);
    c.Clear(2, drop);
    c.Clear(2, drop + 1);
  }
  return c;
}

// --- Small signs -----------------------------------------------------------------
Cell Tick() {
  Cell c;
  for (int i = 0; i < 4; ++i) { c.Set(i, 8 + i); c.Set(i + 1, 8 + i); }
  for (int i = 0; i < 7; ++i) { c.Set(4 + i / 2, 10 - i); c.Set(5 + i / 2, 10 - i); }
  return c;
}

Cell Cross() {
  Cell c;
  for (int i = 0; i < 8; ++i) { c.Set(i, 4 + i); c.Set(7 - i, 4 + i); }
  return c;
}

Cell Arrow(bool up) {
  Cell c;
  for (int i = 0; i < 4; ++i) {
    const int y = up ? 3 + i : 12 - i;
    c.HLine(3 - i, 4 + i, y);
  }
  for (int y = 7; y <= 12; ++y) c.HLine(3, 4, up ? y : 15 - y);
  return c;
}

// --- The pulsing dot -------------------------------------------------------------
Cell Dot(int size) {   // 0 small, 1 middle, 2 large
  Cell c;
  const double rx = 1.2 + 1.2 * size, ry = 1.6 + 1.9 * size;
  for (int y = 0; y < kRows; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const double dx = (x - 3.5) / rx, dy = (y - 7.5) / ry;
      if (dx * dx + dy * dy <= 1.0) c.Set(x, y);
    }
  return c;
}

// --- The rocket --------------------------------------------------------------------
// Frame 0 on the ground, 1 to 3 rising, 4 to 8 the burst growing and fading.
Cell Rocket(int frame) {
  Cell c;
  if (frame <= 3) {
    const int base = 13 - 4 * frame;       // the rocket's lowest row
    c.Set(3, base - 4); c.Set(4, base - 4);
    c.Fill(3, base - 3, 4, base);
    c.Set(2, base); c.Set(5, base);        // fins
    if (frame == 0) c.HLine(0, 7, 15);     // the ground
    else for (int y = base + 1; y <= std::min(base + 3, 15); ++y) c.Set((y % 2) ? 3 : 4, y);   // sparks
    return c;
  }
  // The burst: eight rays moving out, the last frames only sparks.
  const int step = frame - 4;              // 0 to 4
  const double inner = step == 4 ? 2.6 : 0.6 + 0.9 * step, outer = inner + (step < 3 ? 1.6 : 0.0);
  for (int i = 0; i < 8; ++i) {
    if (step == 4 && i % 2) continue;
    const double a = i * M_PI / 4.0;
    for (double r = inner; r <= outer + 1e-9; r += 0.8) {
      c.Set(static_cast<int>(std::lround(3.5 + r * std::cos(a))),
            static_cast<int>(std::lround(5.5 + 1.7 * r * std::sin(a)) + (step == 4 ? 2 : 0)));
    }
  }
  if (step == 0) c.Fill(3, 5, 4, 6);
  return c;
}

GlyphTable Build() {
  std::array<Cell, kGlyphCodes> cells{};
  auto at = [&cells](int code) -> Cell& { return cells[static_cast<size_t>(code - kGlyphFirstCode)]; };
  for (int stage = 0; stage < 5; ++stage) at(128 + stage) = Hourglass(stage);
  {
    const WideCell turning = HourglassTurning();
    at(133) = turning.left;
    at(134) = turning.right;
  }
  for (int p = 0; p < 4; ++p) {
    const WideCell head = ReadHead(p);
    at(135 + 2 * p) = head.left;
    at(136 + 2 * p) = head.right;
  }
  at(143) = Diskette();
  for (int q = 0; q < 4; ++q) at(144 + q) = Platter(q);
  Tap(at(148), at(149), at(150));
  for (int f = 0; f <= 20; ++f) at(151 + f) = Glass(f);
  at(172) = Tick();
  at(173) = Cross();
  at(174) = Arrow(true);
  at(175) = Arrow(false);
  at(176) = Shade(0x22, 0x88);
  at(177) = Shade(0x55, 0xAA);
  at(178) = Shade(0xDD, 0x77);
  for (int code = 179; code <= 218; ++code) at(code) = BoxShape(kBoxArms[code - 179]);
  at(219) = Shade(0xFF, 0xFF);
  at(220).Fill(0, 8, 7, 15);
  at(221).Fill(0, 0, 3, 15);
  at(222).Fill(4, 0, 7, 15);
  at(223).Fill(0, 0, 7, 7);
  for (int s = 0; s < 3; ++s) at(224 + s) = Dot(s);
  for (int f = 0; f < 9; ++f) at(227 + f) = Rocket(f);

  GlyphTable table{};
  for (size_t i = 0; i < cells.size(); ++i)
    for (size_t y = 0; y < kRows; ++y) table[i * kRows + y] = cells[i].rows[y];
  return table;
}

}  // namespace

const GlyphTable& Glyphs() {
  static const GlyphTable table = Build();
  return table;
}

}  // namespace data
