// The graph screen as SVG: drawn from the graphics layer's record of its
// shapes, read back by outside tools (xmllint, rsvg-convert, netpbm), and
// for shapes along the pixel grid the same pixels as the frame.
#include "export/svg_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
      {"<tspan x=\"26\">&lt;</tspan><tspan x=\"34\">b</tspan><tspan x=\"42\">&gt;</tspan>",
       "each character escaped, at its own cell, 8 pixels a character"},
      {"<tspan x=\"58\">&amp;</tspan>", "the ampersand"},
      {"y=\"27\"", "the baseline 7 pixels below the top"},
      {"fill=\"#ffff55\" y=\"27\" font-family=\"monospace\" font-weight=\"bold\" font-size=\"10\" xml:space=\"preserve\"><tspan x=\"10\">a", "yellow as displayed"},
      {"rotate(-90)", "upward text turned"},
      {"fill=\"#55ff55\" transform=", "light green"},
      {"xml:space=\"preserve\"><tspan x=\"0\">R</tspan><tspan x=\"8\">a", "along its own axis"},
      {"font-family=\"monospace\"", "a monospace font"},
  };
  for (const auto& c : cases) EXPECT_NE(svg.find(c.part), std::string::npos) << c.what << "\n" << svg;
  EXPECT_EQ(svg.find("textLength"), std::string::npos) << "no stretching, which some renderers ignore";
  EXPECT_EQ(svg.find("stroke-width=\"2\""), std::string::npos) << "plain texts have no outline";
}

// A label is drawn after everything else, whatever came after it: its
// text, defined once, used stroked in the background, then its letters.
TEST_F(SvgPicture, LabelsComeLastOverAnOutlineOfTheBackground) {
  gfx::SetColour(10);
  gfx::WriteLabelAt(135, 391, "1,234");
  gfx::SetColour(12);
  gfx::Line(100, 395, 300, 395);
  const std::string svg = exporter::SvgOfScreen();
  EXPECT_EQ(Count(svg, "<text"), 1u) << svg;
  EXPECT_NE(svg.find("<text id=\"label1\" y=\"398\""), std::string::npos) << svg;
  EXPECT_NE(svg.find("<tspan x=\"135\">1</tspan><tspan x=\"143\">,</tspan>"), std::string::npos) << svg;
  const size_t line = svg.find("<path");
  const size_t outline =
      svg.find("<use href=\"#label1\" xlink:href=\"#label1\" fill=\"#000000\" stroke=\"#000000\" stroke-width=\"2\"");
  const size_t letters = svg.find("<use href=\"#label1\" xlink:href=\"#label1\" fill=\"#55ff55\"/>");
  ASSERT_NE(line, std::string::npos) << svg;
  ASSERT_NE(outline, std::string::npos) << svg;
  ASSERT_NE(letters, std::string::npos) << svg;
  EXPECT_LT(line, outline) << svg;
  EXPECT_LT(outline, letters) << svg;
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

// The ink of a picture's pixels brighter than the background in a box, as
// its own box (right < left: none).
struct InkBox {
  int left = 10000, top = 10000, right = -1, bottom = -1;
};
InkBox InkIn(const export_test::Netpbm& image, int left, int top, int right, int bottom) {
  InkBox ink;
  for (int y = std::max(0, top); y <= std::min(479, bottom); ++y)
    for (int x = std::max(0, left); x <= std::min(639, right); ++x) {
      const size_t at = static_cast<size_t>((y * 640 + x) * 3);
      const auto sample = [&](size_t k) { return static_cast<uint8_t>(image.samples[at + k]); };
      if (std::max({sample(0), sample(1), sample(2)}) < 96) continue;
      ink = InkBox{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x), std::max(ink.bottom, y)};
    }
  return ink;
}

// Rendered by outside readers, every text's letters lie within a glyph's
// width (8 pixels) of the screen's: the long title, a legend row's value and
// text one character apart, an axis number, the upward caption.
TEST_F(SvgPicture, RenderedTextsLieWithinAGlyphOfTheScreensLetters) {
  struct Renderer {
    const char* name;
    std::string command;  // {in} and {out} stand for the files
    bool present;
    // Whether it is installed, asked only after its command failed (the
    // interpreter's start is the most of its time).
    const char* installed_check;
  } renderers[] = {
      {"rsvg-convert", "rsvg-convert '{in}' -o '{out}'", export_test::HaveTool("rsvg-convert"), "true"},
      {"CairoSVG", "/usr/bin/python3 -m cairosvg '{in}' -o '{out}'", true,
       "/usr/bin/python3 -c 'import cairosvg' >/dev/null 2>&1"},
  };
  if (!export_test::HaveTool("pngtopnm")) GTEST_SKIP() << "netpbm is not installed";
  if (!renderers[0].present) GTEST_SKIP() << "librsvg2-bin is not installed";
  gfx::SetColour(14);
  gfx::SetJustify(gfx::HorizontalJustify::Centre, gfx::VerticalJustify::Top);
  gfx::WriteTextAt(319, 2, "Ratebox v2.0 - Data Transfer Rate Test        Copyright (c) 1994 Ratebox Team");
  gfx::SetColour(10);
  gfx::SetJustify(gfx::HorizontalJustify::Left, gfx::VerticalJustify::Centre);
  gfx::WriteLabelAt(135, 395, "122,685");
  gfx::WriteLabelAt(199, 395, "C: (R) MyDisk");
  gfx::SetColour(15);
  gfx::SetJustify(gfx::HorizontalJustify::Right, gfx::VerticalJustify::Centre);
  gfx::WriteTextAt(90, 200, "450,000");
  gfx::SetJustify(gfx::HorizontalJustify::Left, gfx::VerticalJustify::Top);
  gfx::SetTextDirection(gfx::TextDirection::Upward);
  gfx::MoveTo(20, 75);
  gfx::WriteText("Data Transfer Rate (KBytes/second)");
  gfx::SetTextDirection(gfx::TextDirection::Horizontal);
  const struct {
    const char* text;
    int left, top, right, bottom;  // its box on the screen
  } texts[] = {{"title", 3, 2, 636, 9},       {"legend value", 135, 391, 190, 398}, {"legend text", 199, 391, 302, 398},
               {"axis number", 34, 196, 89, 203}, {"caption", 12, 75, 19, 346}};

  export_test::TempDir dir;
  WriteFile(dir / "t.svg", exporter::SvgOfScreen());
  for (const Renderer& r : renderers) {
    if (!r.present) continue;
    SCOPED_TRACE(r.name);
    std::string command = r.command;
    command.replace(command.find("{in}"), 4, dir / "t.svg");
    command.replace(command.find("{out}"), 5, dir / "t.png");
    const int rendered =
        export_test::Run(command + " && pngtopnm '" + (dir / "t.png") + "' > '" + (dir / "t.ppm") + "'");
    if (rendered != 0 && export_test::Run(r.installed_check) != 0) continue;  // not installed
    ASSERT_EQ(rendered, 0);
    export_test::Netpbm image;
    ASSERT_TRUE(export_test::ParseNetpbm(ReadFile(dir / "t.ppm"), image));
    ASSERT_EQ(image.width, 640);
    for (const auto& t : texts) {
      SCOPED_TRACE(t.text);
      // The screen's own letters fill their box but for the glyphs' blank
      // edges; the rendered ones, looked for a glyph beyond it.
      InkBox screen;
      for (int y = t.top; y <= t.bottom; ++y)
        for (int x = t.left; x <= t.right; ++x)
          if (pc::machine.frame[static_cast<size_t>(y * 640 + x)] != 0)
            screen = InkBox{std::min(screen.left, x), std::min(screen.top, y), std::max(screen.right, x), std::max(screen.bottom, y)};
      ASSERT_GE(screen.right, screen.left);
      const InkBox shown = InkIn(image, t.left - 8, t.top - 8, t.right + 8, t.bottom + 8);
      ASSERT_GE(shown.right, shown.left) << "nothing drawn";
      EXPECT_LE(std::abs(shown.left - screen.left), 8) << shown.left << " against " << screen.left;
      EXPECT_LE(std::abs(shown.right - screen.right), 8) << shown.right << " against " << screen.right;
      EXPECT_LE(std::abs(shown.top - screen.top), 8) << shown.top << " against " << screen.top;
      EXPECT_LE(std::abs(shown.bottom - screen.bottom), 8) << shown.bottom << " against " << screen.bottom;
    }
  }
}

}  // namespace
