// The stored pictures are drawn with a small canvas of their own: the 8 x 8
// font enlarged, lines of a width, and the few mathematical signs the
// formulas need (sums, hats, fraction bars, tall parentheses).
#include "data/pictures.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pc/font8x8.h"

namespace data {

namespace {

using pc::gfx::Picture;

constexpr uint8_t kInk = 15;

struct Canvas {
  Picture picture;
  Canvas(int width, int height) {
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<size_t>(width * height), 0);
  }
  void Set(int x, int y, uint8_t colour = kInk) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
    picture.pixels[static_cast<size_t>(y * picture.width + x)] = colour;
  }
  void Fill(int x1, int y1, int x2, int y2, uint8_t colour = kInk) {
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) Set(x, y, colour);
  }
  // A line of a width: each point of the thin line becomes a square.
  void Line(double x1, double y1, double x2, double y2, int width = 1, uint8_t colour = kInk) {
    const double length = std::max(std::fabs(x2 - x1), std::fabs(y2 - y1));
    const int steps = std::max(1, static_cast<int>(std::ceil(length)));
    for (int i = 0; i <= steps; ++i) {
      const double t = static_cast<double>(i) / steps;
      const int x = static_cast<int>(std::lround(x1 + (x2 - x1) * t));
      const int y = static_cast<int>(std::lround(y1 + (y2 - y1) * t));
      Fill(x, y, x + width - 1, y + width - 1, colour);
    }
  }
  // Text with each font pixel scale_x wide and scale_y high, noted with its
  // box (marked as the shadow of a text when it is one); returns the x just
  // past it.
  int Text(int x, int y, std::string_view text, int scale_x = 1, int scale_y = 2, uint8_t colour = kInk,
           bool shadow = false) {
    if (!text.empty())
      picture.texts.push_back(pc::gfx::PictureText{x, y, x + 8 * scale_x * static_cast<int>(text.size()) - 1,
                                                   y + 8 * scale_y - 1, colour, std::string(text), shadow});
    for (char ch : text) {
      const auto& glyph = pc::FontGlyph(static_cast<uint8_t>(ch));
      for (int gy = 0; gy < 8; ++gy)
        for (int gx = 0; gx < 8; ++gx)
          if (glyph[static_cast<size_t>(gy)] & (0x80 >> gx))
            Fill(x + gx * scale_x, y + gy * scale_y, x + (gx + 1) * scale_x - 1, y + (gy + 1) * scale_y - 1,
                 colour);
      x += 8 * scale_x;
    }
    return x;
  }
  // A subscript (small digits, lowered) after body text whose top is y.
  int Subscript(int x, int y, std::string_view digits) { return Text(x, y + 11, digits, 1, 1); }
  int Superscript(int x, int y, std::string_view digits) { return Text(x, y - 3, digits, 1, 1); }
  // A circumflex over the word from x1 to x2 whose top is y.
  void Hat(int x1, int x2, int y) {
    const int middle = (x1 + x2) / 2;
    Line(x1 + 2, y - 2, middle, y - 7);
    Line(middle, y - 7, x2 - 2, y - 2);
    Line(x1 + 3, y - 2, middle, y - 6);
    Line(middle, y - 6, x2 - 3, y - 2);
  }
  // The summation sign, 11 wide, over the height from y.
  int Sigma(int x, int y, int height = 16) {
    Line(x, y, x + 10, y, 1);
    Line(x, y + 1, x + 10, y + 1, 1);
    Line(x + 10, y, x + 10, y + 3);
    Line(x, y, x + 5, y + height / 2 - 1, 2);
    Line(x + 5, y + height / 2 - 1, x, y + height - 2, 2);
    Line(x, y + height - 2, x + 10, y + height - 2, 1);
    Line(x, y + height - 1, x + 10, y + height - 1, 1);
    Line(x + 10, y + height - 4, x + 10, y + height - 1);
    return x + 12;
  }
  // A parenthesis as tall as height from y, bowing outwards.
  void Parenthesis(int x, int y, int height, bool opening) {
    for (int i = 0; i < height; ++i) {
      const double t = (i - (height - 1) / 2.0) / ((height - 1) / 2.0);
      const double bow = 4.0 * (1.0 - t * t);
      const int px = static_cast<int>(std::lround(opening ? x + 4 - bow : x + bow));
      Fill(px, y + i, px + 1, y + i);
    }
  }
  void Bar(int x1, int x2, int y) { Fill(x1, y, x2, y + 1); }
};

// The rate with its hat: R^ate, then an optional subscript; returns the x
// past it.
int RateHat(Canvas& c, int x, int y, std::string_view subscript = {}) {
  const int end = c.Text(x, y, "Rate");
  c.Hat(x, end - 1, y);
  return subscript.empty() ? end : c.Subscript(end, y, subscript);
}

int B(Canvas& c, int x, int y, std::string_view subscript) {
  return c.Subscript(c.Text(x, y, "b"), y, subscript);
}

Picture DrawFormula1() {
  Canvas c(549, 122);
  // Upper left: what the average is.
  c.Text(8, 6, "Average based on Linear Regression");
  c.Text(40, 28, "\"line of best fit\"");
  // Upper right: the line itself.
  {
    const int y = 17;
    int x = 318;
    x = RateHat(c, x, y);
    x = c.Text(x, y, " = ");
    x = B(c, x, y, "0");
    x = c.Text(x, y, " + ");
    x = B(c, x, y, "1");
    x = c.Text(x, y, " x ", 1, 2);
    c.Text(x, y, "(SPB)");
  }
  // Lower left: the average, halfway along the line.
  {
    const int bar_y = 94;
    c.Text(30, bar_y - 7, "=");
    int x = 54;
    x = RateHat(c, x, bar_y - 22, "0");
    x = c.Text(x, bar_y - 22, " + ");
    x = RateHat(c, x, bar_y - 22, "127");
    c.Bar(50, x + 4, bar_y);
    c.Text((50 + x + 4) / 2 - 3, bar_y + 6, "2");
  }
  // Lower right: where the line starts.
  {
    const int bar_y = 94;
    int x = c.Text(250, bar_y - 7, "where  ");
    x = B(c, x, bar_y - 7, "0");
    x = c.Text(x, bar_y - 7, " = ");
    const int left = x + 6;
    x = left + 8;
    const int y = bar_y - 22;
    x = c.Sigma(x, y) + 2;
    x = c.Text(x, y, "Rate - ");
    x = B(c, x, y, "1");
    x = c.Text(x, y, " x ");
    x = c.Sigma(x, y) + 2;
    x = c.Text(x, y, "SPB");
    c.Parenthesis(left + 1, y - 6, 26, true);
    c.Parenthesis(x + 2, y - 6, 26, false);
    const int right = x + 10;
    c.Bar(left - 2, right, bar_y);
    c.Text((left + right) / 2 - 24, bar_y + 6, "MaxSec");
  }
  return c.picture;
}

// A fraction with small text over small text, centred at x_centre around
// the bar at bar_y; returns its width.
void SmallFraction(Canvas& c, int left, int bar_y, int top_width, void (*top)(Canvas&, int, int)) {
  top(c, left, bar_y - 19);
  c.Bar(left - 2, left + top_width + 2, bar_y);
  c.Text(left + top_width / 2 - 24, bar_y + 4, "MaxSec");
}

void SumSpbSumRate(Canvas& c, int x, int y) {
  x = c.Text(x, y, "(");
  x = c.Sigma(x, y) + 2;
  x = c.Text(x, y, "SPB)(");
  x = c.Sigma(x, y) + 2;
  c.Text(x, y, "Rate)");
}
constexpr int kSumSpbSumRateWidth = 8 + 14 + 40 + 14 + 40;

void SumSpbSquared(Canvas& c, int x, int y) {
  x = c.Text(x, y, "(");
  x = c.Sigma(x, y) + 2;
  x = c.Text(x, y, "SPB)");
  c.Superscript(x, y, "2");
}
constexpr int kSumSpbSquaredWidth = 8 + 14 + 32 + 8;

Picture DrawFormula2() {
  Canvas c(608, 153);
  // The sketch: axes, the measured curve, the line of best fit and the mark
  // of the average on it.
  {
    const int ox = 16, oy = 140, width = 156, height = 128;
    c.Line(ox, oy - height, ox, oy, 2);
    c.Line(ox, oy, ox + width, oy, 2);
    c.Line(ox - 3, oy - height + 5, ox + 1, oy - height, 1);
    c.Line(ox + 5, oy - height + 5, ox + 1, oy - height, 1);
    c.Line(ox + width - 5, oy - 4, ox + width, oy + 1, 1);
    c.Line(ox + width - 5, oy + 5, ox + width, oy + 1, 1);
    const double top = 0.94 * height, tau = 0.26 * (width - 8);
    double px = ox, py = oy;
    for (int i = 1; i <= width - 8; ++i) {
      const double y = oy - top * (1.0 - std::exp(-i / tau));
      c.Line(px, py, ox + i, y, 2);
      px = ox + i;
      py = y;
    }
    // Three fifths up the axis, rising gently, meeting the curve a third of
    // the way across.
    const double start = oy - 0.6 * height;
    const double cross_x = (width - 8) / 3.0;
    const double cross_y = oy - top * (1.0 - std::exp(-cross_x / tau));
    const double slope = (cross_y - start) / cross_x;
    const double end_x = width - 8;
    c.Line(ox, start, ox + end_x, start + slope * end_x, 1);
    const int mx = static_cast<int>(std::lround(ox + end_x / 2));
    const int my = static_cast<int>(std::lround(start + slope * end_x / 2));
    c.Line(mx - 4, my, mx + 4, my, 2);
    c.Line(mx, my - 4, mx, my + 4, 2);
  }
  // The slope: a two-level fraction.
  {
    const int bar_y = 74;
    int x = c.Text(196, bar_y - 7, "and  ");
    x = B(c, x, bar_y - 7, "1");
    x = c.Text(x, bar_y - 7, " = ");
    const int left = x + 8;

    // Above the main bar: sum of products less the small fraction.
    const int small_bar_top = bar_y - 30;
    int tx = left + 4;
    tx = c.Sigma(tx, small_bar_top - 7) + 2;
    tx = c.Text(tx, small_bar_top - 7, "(SPB x Rate) - ");
    SmallFraction(c, tx + 2, small_bar_top, kSumSpbSumRateWidth, SumSpbSumRate);
    const int right = tx + 2 + kSumSpbSumRateWidth + 6;
    c.Bar(left, right, bar_y);

    // Below: sum of squares less the small fraction, centred.
    const int below_width = 14 + 24 + 8 + 24 + kSumSpbSquaredWidth + 4;
    const int small_bar_bottom = bar_y + 34;
    int bx = (left + right) / 2 - below_width / 2;
    bx = c.Sigma(bx, small_bar_bottom - 7) + 2;
    bx = c.Text(bx, small_bar_bottom - 7, "SPB");
    bx = c.Superscript(bx, small_bar_bottom - 7, "2");
    bx = c.Text(bx, small_bar_bottom - 7, " - ");
    SmallFraction(c, bx + 2, small_bar_bottom, kSumSpbSquaredWidth, SumSpbSquared);
  }
  return c.picture;
}

Picture DrawMakerPanel() {
  Canvas c(463, 184);
  constexpr uint8_t kFrame = 11, kName = 14, kText = 15, kNote = 7, kRule = 9;
  // A double frame.
  for (int inset : {0, 1, 5}) {
    c.Fill(inset, inset, 462 - inset, inset, kFrame);
    c.Fill(inset, 183 - inset, 462 - inset, 183 - inset, kFrame);
    c.Fill(inset, inset, inset, 183 - inset, kFrame);
    c.Fill(462 - inset, inset, 462 - inset, 183 - inset, kFrame);
  }
  // The name large, with a shadow.
  const int name_width = 7 * 8 * 4;
  const int name_x = (463 - name_width) / 2;
  c.Text(name_x + 3, 19, "Ratebox", 4, 4, kRule, true);
  c.Text(name_x, 16, "Ratebox", 4, 4, kName);
  auto centred = [&c](int y, std::string_view text, uint8_t colour, int scale_y = 2) {
    c.Text((463 - 8 * static_cast<int>(text.size())) / 2, y, text, 1, scale_y, colour);
  };
  centred(54, "Version 2.0  -  Data Transfer Rate Test", kText);
  c.Fill(40, 77, 422, 78, kRule);
  centred(88, "Measures how fast a disk drive delivers data:", kText);
  centred(106, "reads of 1 to 127 sectors below the file system,", kText);
  centred(124, "each one timed, drawn as a curve of rate against", kText);
  centred(142, "block size, averaged, logged and saved.", kText);
  centred(166, "Copyright (c) 1994 Ratebox Team", kNote, 1);
  return c.picture;
}

}  // namespace

const Picture& MakerPanel() {
  static const Picture picture = DrawMakerPanel();
  return picture;
}

const Picture& FormulaPicture1() {
  static const Picture picture = DrawFormula1();
  return picture;
}

const Picture& FormulaPicture2() {
  static const Picture picture = DrawFormula2();
  return picture;
}

}  // namespace data
