// The icon: its SVG draws exactly the pixels the window shows.
#include "frontend/picture/app_icon.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

using frontend::picture::Icon;
using frontend::picture::kIconSize;

TEST(AppIcon, TheSvgDrawsEveryPixelOfTheWindowsIcon) {
  const Icon pixels = frontend::picture::IconPixels();
  const std::string svg = frontend::picture::IconSvg();
  ASSERT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 80);
  EXPECT_NE(svg.find("viewBox=\"0 0 32 32\""), std::string::npos);

  // The rectangles painted onto a see-through square, one row each.
  Icon drawn{};
  const std::regex rect(R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="1" fill="#([0-9A-F]{6})"/>)re");
  for (std::sregex_iterator it(svg.begin(), svg.end(), rect), end; it != end; ++it) {
    const int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]), width = std::stoi((*it)[3]);
    ASSERT_LE(x + width, kIconSize);
    ASSERT_LT(y, kIconSize);
    for (int i = x; i < x + width; ++i) {
      uint32_t& pixel = drawn[static_cast<size_t>(y * kIconSize + i)];
      EXPECT_EQ(pixel, 0u) << "painted twice at " << i << "," << y;
      pixel = 0xFF000000u | static_cast<uint32_t>(std::stoul((*it)[4], nullptr, 16));
    }
  }
  EXPECT_EQ(drawn, pixels);
}

TEST(AppIcon, CornersAreSeeThroughAndTheCurvesAreOnTheBlue) {
  const Icon pixels = frontend::picture::IconPixels();
  auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * kIconSize + x)]; };
  for (const auto& [x, y] : {std::pair{0, 0}, {31, 0}, {0, 31}, {31, 31}}) EXPECT_EQ(at(x, y) >> 24, 0u);
  EXPECT_EQ(at(16, 2), 0xFF0000AAu);  // the screen's blue
  int yellow = 0;
  for (const uint32_t pixel : pixels) yellow += pixel == 0xFFFFFF55u;
  EXPECT_GT(yellow, kIconSize / 2);  // a curve across the graph, not a dot
}

}  // namespace
