#include "frontend/picture/png_writer.h"

#include <gtest/gtest.h>

#include "tests/export/export_test_support.h"

namespace {

using export_test::HaveTool;
using export_test::Netpbm;

// The PNG as an independent reader sees it: netpbm's pngtopnm, to PPM.
Netpbm ReadBack(const std::vector<uint8_t>& png) {
  export_test::TempDir dir;
  const std::string png_path = (dir.path / "picture.png").string();
  const std::string ppm_path = (dir.path / "picture.ppm").string();
  export_test::WriteFile(png_path, std::string(png.begin(), png.end()));
  EXPECT_EQ(export_test::Run("pngtopnm " + png_path + " > " + ppm_path + " 2>/dev/null"), 0);
  Netpbm image;
  EXPECT_TRUE(export_test::ParseNetpbm(export_test::ReadFile(ppm_path), image));
  return image;
}

TEST(PngWriter, RgbAndIndexedPicturesReadBackPixelForPixel) {
  if (!HaveTool("pngtopnm")) GTEST_SKIP() << "netpbm is not installed";
  // 3 x 2: every pixel its own colour, so a row or channel out of place shows.
  const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 255, 255, 255};
  const Netpbm truecolour = ReadBack(frontend::picture::EncodePng(rgb, 3, 2));
  EXPECT_EQ(truecolour.width, 3);
  EXPECT_EQ(truecolour.height, 2);
  EXPECT_EQ(truecolour.samples, std::string(rgb.begin(), rgb.end()));

  std::array<pc::Rgb8, 16> palette{};
  for (int i = 0; i < 16; ++i) palette[static_cast<size_t>(i)] = pc::Rgb8{uint8_t(i * 16), uint8_t(255 - i), 7};
  // Only the low four bits of a colour number count.
  const std::vector<uint8_t> indices = {0, 5, 15, 16 + 2};
  const Netpbm indexed = ReadBack(frontend::picture::EncodeIndexedPng(indices, palette, 2, 2));
  ASSERT_EQ(indexed.width, 2);
  std::string expected;
  for (int index : {0, 5, 15, 2}) expected += {char(palette[index].red), char(palette[index].green), char(7)};
  EXPECT_EQ(indexed.samples, expected);
}

TEST(PngWriter, PixelsOfTheWrongShapeGiveNoPicture) {
  struct Case {
    size_t pixels;  // the picture's pixel count
    int width, height;
  };
  // One pixel short, one too many, no picture at all, sizes below zero.
  for (const Case c : {Case{5, 3, 2}, Case{7, 3, 2}, Case{0, 0, 0}, Case{1, -1, -1}}) {
    SCOPED_TRACE(std::to_string(c.pixels) + " pixels for " + std::to_string(c.width) + " x " + std::to_string(c.height));
    EXPECT_TRUE(frontend::picture::EncodePng(std::vector<uint8_t>(c.pixels * 3), c.width, c.height).empty());
    EXPECT_TRUE(frontend::picture::EncodeIndexedPng(std::vector<uint8_t>(c.pixels), {}, c.width, c.height).empty());
  }
}

}  // namespace
