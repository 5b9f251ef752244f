// The glyph table: the code page 437 shapes join up as their names say,
// and the program's pictures change from frame to frame as they animate.
#include "data/glyph_table.h"

#include <gtest/gtest.h>

#include <bitset>

namespace {

using Rows = std::array<uint8_t, 16>;

Rows Glyph(int code) {
  Rows rows{};
  for (size_t y = 0; y < 16; ++y) rows[y] = data::Glyphs()[static_cast<size_t>(code - 128) * 16 + y];
  return rows;
}

int Ink(const Rows& rows) {
  int n = 0;
  for (uint8_t r : rows) n += static_cast<int>(std::bitset<8>(r).count());
  return n;
}

// Which of the cell's edges a shape reaches: up, down, left, right, each as
// 0 (none), 1 (one stroke) or 2 (two strokes).
struct Edges {
  int up, down, left, right;
  bool operator==(const Edges&) const = default;
};

int Strokes(const std::vector<bool>& line) {
  int n = 0;
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] && (i == 0 || !line[i - 1])) ++n;
  return n;
}

Edges EdgesOf(const Rows& rows) {
  std::vector<bool> top(8), bottom(8), left(16), right(16);
  for (int x = 0; x < 8; ++x) {
    top[static_cast<size_t>(x)] = rows[0] & (0x80 >> x);
    bottom[static_cast<size_t>(x)] = rows[15] & (0x80 >> x);
  }
  for (size_t y = 0; y < 16; ++y) {
    left[y] = rows[y] & 0x80;
    right[y] = rows[y] & 0x01;
  }
  return Edges{Strokes(top), Strokes(bottom), Strokes(left), Strokes(right)};
}

TEST(GlyphTable, BoxDrawingShapesReachTheEdgesTheirLinesRunTo) {
  struct Case { int code; Edges edges; };
  const Case cases[] = {
      {179, {1, 1, 0, 0}}, {180, {1, 1, 1, 0}}, {185, {2, 2, 2, 0}}, {186, {2, 2, 0, 0}},
      {187, {0, 2, 2, 0}}, {188, {2, 0, 2, 0}}, {191, {0, 1, 1, 0}}, {192, {1, 0, 0, 1}},
      {193, {1, 0, 1, 1}}, {196, {0, 0, 1, 1}}, {197, {1, 1, 1, 1}}, {199, {2, 2, 0, 1}},
      {201, {0, 2, 0, 2}}, {205, {0, 0, 2, 2}}, {206, {2, 2, 2, 2}}, {207, {1, 0, 2, 2}},
      {209, {0, 1, 2, 2}}, {210, {0, 2, 1, 1}}, {213, {0, 1, 0, 2}}, {215, {2, 2, 1, 1}},
      {216, {1, 1, 2, 2}}, {217, {1, 0, 1, 0}}, {218, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(EdgesOf(Glyph(c.code)), c.edges) << c.code;
}

TEST(GlyphTable, DoubleLinesStayApartWhereTheyCross) {
  // In the double cross the centre is open: four corners, no plus sign.
  const Rows cross = Glyph(206);
  EXPECT_EQ(cross[7] & 0x18, 0);
  // A double corner: the outer strokes meet at the outer corner, the inner
  // ones at the inner corner, with the gap between them kept.
  const Rows corner = Glyph(201);   // down and right
  EXPECT_EQ(corner[6] & 0x7F, 0x7F);
  EXPECT_EQ(corner[8] & 0x18, 0);
  EXPECT_EQ(corner[8] & 0x07, 0x07);
  EXPECT_EQ(corner[5], 0);
}

TEST(GlyphTable, ShadesDarkenAndBlocksFillTheirPart) {
  EXPECT_LT(Ink(Glyph(176)), Ink(Glyph(177)));
  EXPECT_LT(Ink(Glyph(177)), Ink(Glyph(178)));
  EXPECT_EQ(Ink(Glyph(219)), 128);
  const Rows lower = Glyph(220), upper = Glyph(223), left = Glyph(221), right = Glyph(222);
  for (size_t y = 0; y < 16; ++y) {
    EXPECT_EQ(lower[y], y >= 8 ? 0xFF : 0x00);
    EXPECT_EQ(upper[y], y < 8 ? 0xFF : 0x00);
    EXPECT_EQ(left[y], 0xF0);
    EXPECT_EQ(right[y], 0x0F);
  }
}

TEST(GlyphTable, TheHourglassRunsDownInFiveStages) {
  auto ink_in = [](const Rows& rows, size_t from, size_t to) {
    int n = 0;
    for (size_t y = from; y <= to; ++y) n += static_cast<int>(std::bitset<8>(rows[y]).count());
    return n;
  };
  for (int code = 128; code < 132; ++code) {
    EXPECT_GT(ink_in(Glyph(code), 1, 6), ink_in(Glyph(code + 1), 1, 6)) << code;
    EXPECT_LT(ink_in(Glyph(code), 9, 14), ink_in(Glyph(code + 1), 9, 14)) << code;
  }
}

TEST(GlyphTable, EveryAnimationFrameDiffersFromTheNext) {
  // The frame sequences the calibration shows, as runs of codes.
  const std::vector<std::vector<int>> sequences = {
      {128, 129, 130, 131, 132, 133},
      {144, 145, 146, 147, 144},
      {151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171},
      {135, 137, 139, 141, 139, 137},
      {136, 138, 140, 142},
      {224, 225, 226, 225},
      {227, 228, 229, 230, 231, 232, 233, 234, 235},
  };
  for (const auto& sequence : sequences)
    for (size_t i = 0; i + 1 < sequence.size(); ++i) {
      EXPECT_NE(Glyph(sequence[i]), Glyph(sequence[i + 1])) << sequence[i];
      EXPECT_GT(Ink(Glyph(sequence[i])), 0) << sequence[i];
    }
  // The glass fills: more water frame after frame.
  EXPECT_LT(Ink(Glyph(151)), Ink(Glyph(171)));
}

}  // namespace
