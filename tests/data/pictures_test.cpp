// The stored pictures have their sizes and draw in the colours they claim.
#include "data/pictures.h"

#include <gtest/gtest.h>

namespace {

TEST(Pictures, SizesAndColours) {
  struct Case {
    const pc::gfx::Picture& picture;
    int width, height;
    bool ink_only;   // white on black only
  };
  const Case cases[] = {
      {data::MakerPanel(), 463, 184, false},
      {data::FormulaPicture1(), 549, 122, true},
      {data::FormulaPicture2(), 608, 153, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.picture.width, c.width);
    EXPECT_EQ(c.picture.height, c.height);
    ASSERT_EQ(c.picture.pixels.size(), static_cast<size_t>(c.width * c.height));
    size_t ink = 0;
    for (uint8_t p : c.picture.pixels) {
      EXPECT_LE(p, 15);
      if (c.ink_only) {
        EXPECT_TRUE(p == 0 || p == 15);
      }
      if (p) ++ink;
    }
    // Something drawn, but mostly the black ground.
    EXPECT_GT(ink, c.picture.pixels.size() / 50);
    EXPECT_LT(ink, c.picture.pixels.size() / 2);
  }
}

TEST(Pictures, TheFormulasFillEachCornerOfTheirPicture) {
  // The first picture holds four parts, one in each quarter; the second a
  // sketch on the left and the slope's fraction on the right.
  auto ink_in = [](const pc::gfx::Picture& p, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) n += p.pixels[static_cast<size_t>(y * p.width + x)] != 0;
    return n;
  };
  const auto& first = data::FormulaPicture1();
  EXPECT_GT(ink_in(first, 0, 0, 274, 60), 200);
  EXPECT_GT(ink_in(first, 275, 0, 548, 60), 200);
  EXPECT_GT(ink_in(first, 0, 61, 240, 121), 200);
  EXPECT_GT(ink_in(first, 241, 61, 548, 121), 200);
  const auto& second = data::FormulaPicture2();
  EXPECT_GT(ink_in(second, 0, 0, 180, 152), 300);
  EXPECT_GT(ink_in(second, 190, 0, 607, 152), 600);
  EXPECT_EQ(ink_in(second, 181, 0, 189, 152), 0);   // the two parts stand apart
}

// Every text a picture draws is noted with its box inside the picture and
// its colour, and the box holds that colour's pixels: a character picture
// can write them as characters and leave the shapes around them as dots.
TEST(Pictures, TheirTextsAreNotedWhereTheyAreDrawn) {
  struct Case {
    const pc::gfx::Picture& picture;
    const char* text;
    uint8_t colour;
  };
  const Case cases[] = {
      {data::MakerPanel(), "Measures how fast a disk drive delivers data:", 15},
      {data::MakerPanel(), "Ratebox", 14},
      {data::MakerPanel(), "Copyright (c) 1994 Ratebox Team", 7},
      {data::FormulaPicture1(), "Average based on Linear Regression", 15},
      {data::FormulaPicture1(), "MaxSec", 15},
      {data::FormulaPicture2(), "(SPB x Rate) - ", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int found = 0;
    for (const pc::gfx::PictureText& text : c.picture.texts) {
      EXPECT_GE(text.left, 0);
      EXPECT_GE(text.top, 0);
      EXPECT_LT(text.right, c.picture.width);
      EXPECT_LT(text.bottom, c.picture.height);
      if (text.text != c.text || text.shadow) continue;
      ++found;
      EXPECT_EQ(text.colour, c.colour);
      int coloured = 0;
      for (int y = text.top; y <= text.bottom; ++y)
        for (int x = text.left; x <= text.right; ++x)
          coloured += c.picture.pixels[static_cast<size_t>(y * c.picture.width + x)] == c.colour;
      EXPECT_GT(coloured, static_cast<int>(text.text.size()) * 8);
    }
    EXPECT_EQ(found, 1);
  }
  // The name's shadow is noted as its shadow, in the shadow's colour.
  int shadows = 0;
  for (const pc::gfx::PictureText& text : data::MakerPanel().texts)
    if (text.shadow) {
      ++shadows;
      EXPECT_EQ(text.text, "Ratebox");
      EXPECT_EQ(text.colour, 9);
    }
  EXPECT_EQ(shadows, 1);
}

}  // namespace
