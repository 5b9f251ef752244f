// The graph screen as SVG: drawn from the graphics layer's record of its
// shapes, read back by outside tools (xmllint, rsvg-convert, netpbm), and
// for shapes along the pixel grid the same pixels as the frame.
#include "export/svg_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/drawing_record.h"
#include "pc/graphics.h"
#include "pc/virtual_pc.h"
#include "tests/export/export_test_support.h"

namespace {

namespace gfx = pc::gfx;
using export_test::ReadFile;
using export_test::WriteFile;

class SvgPicture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(gfx::Start(), gfx::kOk); }
  void TearDown() override { gfx::Leave(); }
};

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(SvgPicture, TextsAreSvgTextInTheirColourAndDirection) {
  gfx::SetColour(14);
  gfx::WriteTextAt(10, 20, "a <b> & c");
  gfx::SetColour(10);
  gfx::SetTextDirection(gfx::TextDirection::Upward);
  gfx::WriteTextAt(30, 200, "Rate");
  const std::string svg = exporter::SvgOfScreen();
  const struct {
    const char* part;
    const char* what;
  } cases[] = {
      {">a &lt;b&gt; &amp; c</text>", "the characters, escaped"},
      {"x=\"10\" y=\"27\"", "the baseline 7 pixels below the top"},
      {"textLength=\"72\"", "8 pixels a character"},
      {"fill=\"#ffff55\" xml:space=\"preserve\">a", "yellow as displayed"},
      {"rotate(-90)", "upward text turned"},
      {"fill=\"#55ff55\" xml:space=\"preserve\">Rate", "light green"},
      {"font-family=\"monospace\"", "a monospace font"},
  };
  for (const auto& c : cases) EXPECT_NE(svg.find(c.part), std::string::npos) << c.what << "\n" << svg;
}

// A curve drawn point after point is one path; a new colour begins another.
TEST_F(SvgPicture, ConnectedLinesAreOnePath) {
  gfx::SetColour(10);
  gfx::MoveTo(100, 300);
  for (int k = 1; k <= 50; ++k) gfx::LineTo(100 + 4 * k, 300 - (k * k) % 97);
  gfx::SetColour(12);
  gfx::Line(5, 5, 50, 5);
  const std::string svg = exporter::SvgOfScreen();
  EXPECT_EQ(Count(svg, "<path"), 2u) << svg;
  const size_t curve = svg.find("stroke=\"#55ff55\"");
  ASSERT_NE(curve, std::string::npos);
  const std::string curve_path = svg.substr(svg.rfind("<path", curve), curve - svg.rfind("<path", curve));
  EXPECT_EQ(Count(curve_path, " L"), 50u) << curve_path;
  EXPECT_EQ(Count(curve_path, "M"), 1u) << curve_path;
  EXPECT_NE(svg.find("d=\"M5.5 5.5 L50.5 5.5\""), std::string::npos) << svg;
}

TEST_F(SvgPicture, WhatIsClearedIsForgotten) {
  gfx::SetColour(15);
  gfx::Line(10, 10, 20, 10);
  gfx::WriteTextAt(10, 30, "gone");
  gfx::EmptyBar(0, 0, 100, 100);
  gfx::Line(200, 10, 220, 10);
  ASSERT_EQ(pc::drawing::Drawn().size(), 2u) << "the bar and the line after it";
  EXPECT_EQ(exporter::SvgOfScreen().find("gone"), std::string::npos);
  gfx::ClearScreen();
  EXPECT_TRUE(pc::drawing::Drawn().empty());
  gfx::Line(1, 1, 2, 2);
  gfx::Leave();
  ASSERT_EQ(gfx::Start(), gfx::kOk);
  EXPECT_TRUE(pc::drawing::Drawn().empty()) << "a new graphics screen starts a new record";
}

// Rendered by an outside reader, shapes along the grid cover exactly the
// pixels the screen drew: solid, dashed and thick lines, a rectangle in a
// clipping window, single pixels, an erased box, a stored picture.
TEST_F(SvgPicture, RenderedShapesCoverTheFramesPixels) {
  if (!export_test::HaveTool("rsvg-convert") || !export_test::HaveTool("pngtopnm") || !export_test::HaveTool("xmllint"))
    GTEST_SKIP() << "librsvg2-bin, netpbm or libxml2-utils is not installed";
  gfx::SetColour(15);
  gfx::Rectangle(0, 13, 639, 466);
  gfx::SetWindow(95, 25, 630, 410);
  gfx::Rectangle(0, 0, 535, 385);
  gfx::SetLineSettings(gfx::LineSettings{gfx::LineStyle::Dashed, 0xFFFF, 1});
  for (int x = 20; x < 530; x += 40) gfx::Line(x, 0, x, 400);
  gfx::SetLineSettings(gfx::LineSettings{gfx::LineStyle::UserPattern, 0xC3C3, 1});
  gfx::Line(0, 100, 500, 100);
  gfx::SetLineSettings(gfx::LineSettings{gfx::LineStyle::Solid, 0xFFFF, 3});
  gfx::SetColour(12);
  gfx::Line(10, 200, 300, 200);
  gfx::SetLineSettings(gfx::LineSettings{});
  gfx::SetColour(10);
  for (int x = 0; x < 100; x += 3) gfx::PutPixel(x, 300 + x % 7, 10);
  gfx::EmptyBar(150, 90, 170, 210);
  gfx::SetWindow(0, 0, 639, 479);
  gfx::Picture picture{3, 2, {1, 2, 3, 4, 4, 4}};
  gfx::PutPicture(600, 440, picture);

  export_test::TempDir dir;
  WriteFile(dir / "g.svg", exporter::SvgOfScreen());
  ASSERT_EQ(export_test::Run("xmllint --noout '" + (dir / "g.svg") + "'"), 0);
  ASSERT_EQ(export_test::Run("rsvg-convert '" + (dir / "g.svg") + "' -o '" + (dir / "g.png") + "' && pngtopnm '" + (dir / "g.png") +
                "' > '" + (dir / "g.ppm") + "'"),
            0);
  export_test::Netpbm image;
  ASSERT_TRUE(export_test::ParseNetpbm(ReadFile(dir / "g.ppm"), image));
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  int different = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const pc::Rgb8 shown = pc::DisplayedColour(pc::machine.frame[static_cast<size_t>(y * 640 + x)]);
      const size_t at = static_cast<size_t>((y * 640 + x) * 3);
      const auto sample = [&](size_t k) { return static_cast<uint8_t>(image.samples[at + k]); };
      const bool same = sample(0) == shown.red && sample(1) == shown.green && sample(2) == shown.blue;
      if (!same && ++different <= 5) ADD_FAILURE() << "pixel " << x << "," << y << " differs";
    }
  EXPECT_EQ(different, 0);
}

}  // namespace
