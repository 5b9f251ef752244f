// The graphics layer on the frame buffer: mode switches, windows and
// clipping, line styles and thickness, text placement, pictures.
#include "pc/drawing_record.h"
#include "pc/graphics.h"

#include <gtest/gtest.h>

#include "pc/virtual_pc.h"
#include "tests/graph/frame_probe.h"

namespace {

namespace gfx = pc::gfx;
using graphtest::At;
using graphtest::Box;
using graphtest::Ink;
using graphtest::InkAll;

class Graphics : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(gfx::Start(), gfx::kOk); }
  void TearDown() override { gfx::Leave(); }
};

TEST_F(Graphics, StartClearsTheFrameAndLeaveGivesBackTheTextScreen) {
  EXPECT_EQ(pc::machine.mode, pc::VideoMode::Graphics640x480);
  EXPECT_TRUE(InkAll().Empty());
  EXPECT_EQ(gfx::MaxX(), 639);
  EXPECT_EQ(gfx::MaxY(), 479);
  EXPECT_EQ(gfx::MaxColour(), 15);
  EXPECT_EQ(gfx::Colour(), 15);
  pc::machine.glyphs_loaded = true;
  pc::machine.dac[7] = pc::DacEntry{1, 2, 3};
  gfx::Leave();
  EXPECT_FALSE(gfx::Active());
  EXPECT_EQ(pc::machine.mode, pc::VideoMode::Text80x25);
  EXPECT_FALSE(pc::machine.glyphs_loaded);
  EXPECT_EQ(pc::machine.dac[7].red, 42);   // the display's own light grey
  EXPECT_EQ(gfx::Start(), gfx::kOk);
}

TEST_F(Graphics, FailuresAreReportedOnceWithTheirMessage) {
  gfx::Leave();
  gfx::InjectStartFailure(gfx::kNotDetected);
  EXPECT_EQ(gfx::Start(), gfx::kNotDetected);
  EXPECT_EQ(pc::machine.mode, pc::VideoMode::Text80x25);
  EXPECT_EQ(gfx::ResultMessage(gfx::kNotDetected), "Graphics hardware not detected");
  gfx::InjectRegisterFailure(gfx::kDriverInvalid);
  EXPECT_EQ(gfx::RegisterDriver(), gfx::kDriverInvalid);
  EXPECT_EQ(gfx::RegisterDriver(), gfx::kOk);
  EXPECT_EQ(gfx::ResultMessage(-99), "Graphics error (-99)");
  EXPECT_EQ(gfx::Start(), gfx::kOk);
}

TEST_F(Graphics, TheWindowIsTheOriginAndClipsWhileReadsAreOnlyOffset) {
  gfx::SetWindow(10, 20, 30, 40);
  gfx::PutPixel(0, 0, 4);
  gfx::PutPixel(20, 20, 5);    // the far corner, still inside
  gfx::PutPixel(21, 0, 6);     // right of the window
  gfx::PutPixel(-1, 5, 6);     // left of it
  EXPECT_EQ(At(10, 20), 4);
  EXPECT_EQ(At(30, 40), 5);
  EXPECT_EQ(Ink(0, 0, 639, 479, 6), Box{});
  pc::machine.frame[static_cast<size_t>(5 * 640 + 5)] = 9;
  EXPECT_EQ(gfx::GetPixel(-5, -15), 9);    // outside the window, read all the same
  EXPECT_EQ(gfx::GetPixel(-100, 0), 0);    // off the screen
  gfx::SetWindow(50, 50, 40, 60);          // out of order: ignored
  EXPECT_EQ(gfx::CurrentWindow().left, 10);
  gfx::SetWindow(0, 0, 640, 479);          // off the screen: ignored
  EXPECT_EQ(gfx::CurrentWindow().right, 30);
}

TEST_F(Graphics, LinesFollowTheirPatternAndThickness) {
  struct Case {
    gfx::LineStyle style;
    uint16_t user;
    const char* expected;   // the first 24 pixels of a line from x = 0
  };
  const Case cases[] = {
      {gfx::LineStyle::Solid, 0, "111111111111111111111111"},
      {gfx::LineStyle::Dashed, 0, "111110001111100011111000"},
      {gfx::LineStyle::UserPattern, 0x8080, "100000001000000010000000"},
  };
  for (const Case& c : cases) {
    gfx::ClearScreen();
    gfx::SetLineSettings(gfx::LineSettings{c.style, c.user, 1});
    gfx::Line(0, 100, 23, 100);
    std::string seen;
    for (int x = 0; x < 24; ++x) seen += At(x, 100) ? '1' : '0';
    EXPECT_EQ(seen, c.expected);
    EXPECT_TRUE(Ink(0, 0, 639, 99).Empty());
    EXPECT_TRUE(Ink(0, 101, 639, 479).Empty());
  }
  // Thick lines are three pixels across, centred on the thin one.
  gfx::ClearScreen();
  gfx::SetLineSettings(gfx::LineSettings{gfx::LineStyle::Solid, 0, 3});
  gfx::Line(10, 50, 20, 50);
  EXPECT_EQ(InkAll(), (Box{10, 49, 20, 51}));
  gfx::ClearScreen();
  gfx::Line(30, 60, 30, 70);
  EXPECT_EQ(InkAll(), (Box{29, 60, 31, 70}));
}

TEST_F(Graphics, LineToMovesThePenAndReachesBothEnds) {
  gfx::SetColour(3);
  gfx::MoveTo(5, 5);
  gfx::LineTo(12, 40);
  EXPECT_EQ(gfx::PenX(), 12);
  EXPECT_EQ(gfx::PenY(), 40);
  EXPECT_EQ(At(5, 5), 3);
  EXPECT_EQ(At(12, 40), 3);
  EXPECT_EQ(InkAll(), (Box{5, 5, 12, 40}));
  // One pixel per row on a steep line: no gaps.
  for (int y = 5; y <= 40; ++y) EXPECT_FALSE(Ink(0, y, 639, y).Empty()) << y;
  gfx::Line(0, 0, 3, 0);   // Line leaves the pen alone
  EXPECT_EQ(gfx::PenX(), 12);
}

TEST_F(Graphics, RectanglesOutlineAndEmptyBarsClearToTheBackground) {
  gfx::SetWindow(100, 100, 200, 200);
  gfx::Rectangle(0, 0, 50, 30);
  EXPECT_EQ(InkAll(), (Box{100, 100, 150, 130}));
  EXPECT_TRUE(Ink(101, 101, 149, 129).Empty());
  gfx::SetWindow(0, 0, 639, 479);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) pc::machine.frame[static_cast<size_t>(y * 640 + x)] = 7;
  gfx::SetWindow(100, 100, 200, 200);
  gfx::EmptyBar(90, -10, 120, 20);   // reaches out of the window: clipped
  EXPECT_EQ(At(190, 100), 0);
  EXPECT_EQ(At(200, 120), 0);
  EXPECT_EQ(At(201, 120), 7);
  EXPECT_EQ(At(190, 99), 7);
  EXPECT_EQ(At(200, 121), 7);
  EXPECT_EQ(At(189, 110), 7);
}

// Where the ink of "Hi" lies once written with a justification, relative to
// where it lies written left / top at the same point.
TEST_F(Graphics, HorizontalTextIsPlacedByItsJustification) {
  using H = gfx::HorizontalJustify;
  using V = gfx::VerticalJustify;
  const std::string text = "Hello";   // 40 pixels wide
  gfx::SetJustify(H::Left, V::Top);
  gfx::WriteTextAt(300, 200, text);
  const Box reference = InkAll();
  ASSERT_FALSE(reference.Empty());
  struct Case { H h; V v; int dx, dy; };
  const Case cases[] = {
      {H::Centre, V::Top, -19, 0}, {H::Right, V::Top, -40, 0},   {H::Left, V::Centre, 0, -4},
      {H::Left, V::Bottom, 0, -8}, {H::Centre, V::Centre, -19, -4}, {H::Right, V::Bottom, -40, -8},
  };
  for (const Case& c : cases) {
    gfx::ClearScreen();
    gfx::SetJustify(c.h, c.v);
    gfx::WriteTextAt(300, 200, text);
    EXPECT_EQ(InkAll(), (Box{reference.left + c.dx, reference.top + c.dy, reference.right + c.dx,
                             reference.bottom + c.dy}));
  }
  EXPECT_EQ(gfx::TextWidth(text), 40);
  EXPECT_EQ(gfx::TextHeight(text), 8);
}

TEST_F(Graphics, UpwardTextIsTheHorizontalTextTurnedAnticlockwise) {
  const std::string text = "Rate";
  gfx::WriteTextAt(0, 0, text);   // left / top: the cells (0,0)-(31,7)
  std::array<std::array<int, 32>, 8> flat{};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x) flat[static_cast<size_t>(y)][static_cast<size_t>(x)] = At(x, y);
  gfx::ClearScreen();
  gfx::SetTextDirection(gfx::TextDirection::Upward);
  gfx::SetJustify(gfx::HorizontalJustify::Centre, gfx::VerticalJustify::Top);
  gfx::WriteTextAt(103, 100, text);   // left edge 100, top 100, 8 wide, 32 high
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 32; ++x)
      EXPECT_EQ(At(100 + y, 100 + 31 - x), flat[static_cast<size_t>(y)][static_cast<size_t>(x)]) << x << "," << y;
  EXPECT_TRUE(Ink(0, 0, 99, 479).Empty());
  EXPECT_TRUE(Ink(108, 0, 639, 479).Empty());

  struct Case { gfx::HorizontalJustify h; gfx::VerticalJustify v; int left, top; };
  const Case cases[] = {
      {gfx::HorizontalJustify::Left, gfx::VerticalJustify::Top, 95, 100},
      {gfx::HorizontalJustify::Right, gfx::VerticalJustify::Centre, 95, 84},
      {gfx::HorizontalJustify::Centre, gfx::VerticalJustify::Bottom, 100, 68},
  };
  for (const Case& c : cases) {
    gfx::ClearScreen();
    gfx::SetJustify(c.h, c.v);
    gfx::WriteTextAt(103, 100, text);
    EXPECT_TRUE(graphtest::ShowsText(c.left, c.top, text, 15, 0, 0, 639, 479, true));
    gfx::SetTextDirection(gfx::TextDirection::Upward);
  }
}

TEST_F(Graphics, OnlyLeftJustifiedHorizontalTextMovesThePen) {
  gfx::MoveTo(10, 10);
  gfx::WriteText("abc");
  EXPECT_EQ(gfx::PenX(), 34);
  gfx::SetJustify(gfx::HorizontalJustify::Centre, gfx::VerticalJustify::Top);
  gfx::WriteText("abc");
  EXPECT_EQ(gfx::PenX(), 34);
  gfx::SetJustify(gfx::HorizontalJustify::Left, gfx::VerticalJustify::Top);
  gfx::SetTextDirection(gfx::TextDirection::Upward);
  gfx::WriteText("abc");
  EXPECT_EQ(gfx::PenX(), 34);
  EXPECT_EQ(gfx::PenY(), 10);
}

TEST_F(Graphics, TextIsClippedAtTheWindowEdge) {
  gfx::SetWindow(100, 100, 110, 200);
  gfx::WriteTextAt(0, 0, "WWWW");
  const Box ink = InkAll();
  EXPECT_FALSE(ink.Empty());
  EXPECT_LE(ink.right, 110);
}

TEST_F(Graphics, PicturesAreCopiedUnchangedAndClipped) {
  gfx::Picture picture{3, 2, {1, 2, 3, 0, 5, 6}};
  for (int x = 0; x < 640; ++x) pc::machine.frame[static_cast<size_t>(11 * 640 + x)] = 9;
  gfx::SetWindow(10, 10, 11, 100);
  gfx::PutPicture(0, 0, picture);
  EXPECT_EQ(At(10, 10), 1);
  EXPECT_EQ(At(11, 10), 2);
  EXPECT_EQ(At(12, 10), 0);   // clipped
  EXPECT_EQ(At(10, 11), 0);   // the picture's own black replaces what was there
  EXPECT_EQ(At(11, 11), 5);
  EXPECT_EQ(At(12, 11), 9);
}

// A picture's texts land on the frame where its pixels do: moved by the
// place and the window, clipped to the window, gone when outside it, and
// taking away the texts the picture covers.
TEST_F(Graphics, PicturesPutTheirTextsOnTheFrame) {
  struct Case {
    int window_left, window_right, x;
    bool kept;
    int left, right;  // the box on the frame, when kept
  } cases[] = {
      {100, 400, 20, true, 122, 137},  // inside
      {100, 130, 20, true, 122, 130},  // clipped on the right
      {100, 400, 400, false, 0, 0},    // outside the window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    gfx::ClearScreen();
    gfx::SetWindow(0, 0, 639, 479);
    gfx::WriteTextAt(120, 52, "old");  // under the picture
    gfx::WriteTextAt(500, 300, "beside");
    gfx::Picture picture{40, 20, std::vector<uint8_t>(40 * 20, 0), {{2, 3, 17, 10, 14, "ab"}}};
    gfx::SetWindow(c.window_left, 50, c.window_right, 200);
    gfx::PutPicture(c.x, 0, picture);
    std::vector<pc::drawing::TextShown> shown;
    pc::drawing::TextsShown(pc::drawing::Drawn(), shown);
    std::vector<std::string> texts;
    for (const pc::drawing::TextShown& text : shown) texts.push_back(text.text);
    const pc::drawing::TextShown& last = shown.back();
    if (c.kept) {
      EXPECT_EQ(texts, (std::vector<std::string>{"beside", "ab"}));
      EXPECT_EQ(last.left, c.left);
      EXPECT_EQ(last.right, c.right);
      EXPECT_EQ(last.top, 53);
      EXPECT_EQ(last.bottom, 60);
      EXPECT_EQ(last.colour, 14);
      EXPECT_FALSE(last.upward);
    } else {
      EXPECT_EQ(texts, (std::vector<std::string>{"old", "beside"}));
    }
  }
}

}  // namespace
