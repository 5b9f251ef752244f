/*
 * Checks the sixel encoder and the two ways of resizing a frame, Reduce and Scale. Encoded
 * pictures are read back by outside tools and compared colour by colour, or compared with the
 * exact text expected. Reduce is judged by what must survive the loss of pixels, thin lines and
 * distinguishable letters, while Scale must repeat pixels exactly. The tests share one palette,
 * except the letters' test, which uses greys.
 */
#include "frontend/picture/sixel_encoder.h"

#include "pc/font8x8.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace frontend::picture {
namespace {

// Red rises and green falls by 17 a step, and blue flips with odd and even, so swapped channels or
// neighbouring colours show. Colour 1 is 17, 238, 255.
const std::array<pc::Rgb8, 16> kColours = [] {
  std::array<pc::Rgb8, 16> c{};
  for (int i = 0; i < 16; ++i)
    c[i] = pc::Rgb8{static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i * 17), static_cast<uint8_t>(i & 1 ? 255 : 0)};
  return c;
}();

// Runs of three pixels that shift with each row, so a misplaced row or column changes the colours:
// pixel 7,5 gets 7 / 3 + 5 = 7.
IndexedImage Picture(int width, int height) {
  IndexedImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>((x / 3 + y) % 16);
  return image;
}

// Reads a sixel file with libsixel's sixel2png, then ImageMagick, into 8-bit
// RGB; empty when it cannot.
std::vector<uint8_t> DecodeWithLibsixel(const std::string& sixel, int& width, int& height) {
  // The process id keeps test processes running at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("sixel_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto in = dir / "picture.six", png = dir / "picture.png", out = dir / "picture.ppm";
  std::ofstream(in, std::ios::binary) << sixel;
  const std::string command = "/usr/bin/sixel2png -i " + in.string() + " -o " + png.string() +
                              " && /usr/bin/convert " + png.string() + " -depth 8 ppm:" + out.string() + " 2>/dev/null";
  std::vector<uint8_t> rgb;
  if (std::system(command.c_str()) == 0) {
    std::ifstream ppm(out, std::ios::binary);
    std::string magic;
    int maxval = 0;
    ppm >> magic >> width >> height >> maxval;
    // Exactly one whitespace byte parts the header from the samples; left unread, it would shift
    // every channel by one.
    ppm.get();
    rgb.resize(static_cast<size_t>(width) * height * 3);
    ppm.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  }
  std::filesystem::remove_all(dir);
  return rgb;
}

TEST(SixelEncoder, AnIndependentReaderSeesEveryPixelInItsColour) {
  if (!std::filesystem::exists("/usr/bin/sixel2png") || !std::filesystem::exists("/usr/bin/convert"))
    GTEST_SKIP() << "libsixel-bin or ImageMagick is not installed";
  // Sixels come in bands of six rows: 13 rows are two bands and one row over, 6 just one band, and
  // 1 a band mostly empty.
  for (auto [w, h] : {std::pair{37, 13}, std::pair{8, 6}, std::pair{5, 1}}) {
    SCOPED_TRACE(::testing::Message() << w << "x" << h);
    const IndexedImage image = Picture(w, h);
    int width = 0, height = 0;
    const auto rgb = DecodeWithLibsixel(EncodeSixel(image, kColours), width, height);
    ASSERT_FALSE(rgb.empty());
    ASSERT_EQ(width, w);
    ASSERT_EQ(height, h);
    for (int i = 0; i < w * h; ++i) {
      const pc::Rgb8 want = kColours[image.pixels[i]];
      // Percent steps: within 2 of the 8-bit value.
      EXPECT_NEAR(rgb[i * 3], want.red, 2) << i;
      EXPECT_NEAR(rgb[i * 3 + 1], want.green, 2) << i;
      EXPECT_NEAR(rgb[i * 3 + 2], want.blue, 2) << i;
    }
  }
}

// A data character is 63 plus a bit for each of the band's six rows, the top row lowest. So ~ is
// all six, } all but the top, @ the top alone and ? none. In band 2 colour 0 covers 100 + 10 + 530
// = 640 columns, then $ returns to the left edge for colour 9.
TEST(SixelEncoder, FramesTheImageAndRepeatsRuns) {
  IndexedImage image{640, 12, std::vector<uint8_t>(640 * 12, 0)};
  for (int x = 100; x < 110; ++x) image.pixels[6 * 640 + x] = 9;  // a short line, top row of band 2
  const std::string s = EncodeSixel(image, kColours);
  // Colours are declared in percent: colour 1's 17, 238, 255 becomes 7, 93, 100. Only the two
  // colours in use are declared.
  EXPECT_EQ(s.rfind("\x1bP0;1;0q\"1;1;640;12#0;2;0;100;0#1;2;7;93;100", 0), 0u);
  EXPECT_EQ(s.substr(s.size() - 2), "\x1b\\");
  // Band 1: all colour 0. Band 2: colour 0 with a gap, then colour 9's line;
  // nothing painted past the line's end.
  EXPECT_NE(s.find("#0!640~-#0!100~!10}!530~$#9!100?!10@\x1b\\"), std::string::npos) << s.substr(0, 300);
}

TEST(SixelReduce, OnePixelLinesStayAcrossThePicture) {
  std::vector<uint8_t> frame(640 * 480, 1);
  for (int x = 0; x < 640; ++x) frame[101 * 640 + x] = 14;
  for (int y = 0; y < 480; ++y) frame[y * 640 + 333] = 12;
  const Reduced small = Reduce(frame.data(), 640, 480, kColours, 400, 300);
  ASSERT_EQ(small.image.width, 400);
  ASSERT_EQ(small.image.height, 300);
  // Every column keeps the horizontal line and every row the vertical one,
  // as a shade between the line's colour and the background.
  int columns_with_line = 0, rows_with_line = 0;
  for (int x = 0; x < 400; ++x) {
    bool seen = false;
    // Row 101 lands at 101 * 300 / 480, about 63, so a few rows around it are searched.
    for (int y = 60; y < 66; ++y) seen = seen || small.image.pixels[y * 400 + x] != 1;
    columns_with_line += seen;
  }
  for (int y = 0; y < 300; ++y) {
    bool seen = false;
    // Column 333 lands at 333 * 400 / 640, about 208.
    for (int x = 206; x < 210; ++x) seen = seen || small.image.pixels[y * 400 + x] != 1;
    rows_with_line += seen;
  }
  EXPECT_EQ(columns_with_line, 400);
  EXPECT_EQ(rows_with_line, 300);
  // Away from the lines the background keeps its own register.
  EXPECT_EQ(small.image.pixels[10 * 400 + 10], 1);
  EXPECT_LE(small.colours.size(), static_cast<size_t>(kMaxRegisters));
  // Blended shades must not take over the number of a colour of the screen.
  EXPECT_EQ(small.colours[14].red, kColours[14].red);
}

// The 8 x 8 letters drawn in white on black at the frame's top left, one
// cell apart.
std::vector<uint8_t> Letters(std::string_view text) {
  // The text must fit one row of 80 cells; a longer one would run on into the pixel row below.
  std::vector<uint8_t> frame(640 * 480, 0);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = pc::FontGlyph(static_cast<uint8_t>(text[i]));
    for (int row = 0; row < 8; ++row)
      for (int bit = 0; bit < 8; ++bit)
        if ((glyph[row] >> (7 - bit)) & 1) frame[static_cast<size_t>(row) * 640 + i * 8 + bit] = 15;
  }
  return frame;
}

TEST(SixelReduce, LettersStayApartAtFiveEighths) {
  // 640 x 480 into 400 x 300: each 8 x 8 letter becomes 5 x 5 pixels.
  const std::string letters = "SectorsceoaunmwhbdpqgEFPB0123456789";
  std::array<pc::Rgb8, 16> grey{};
  // With equal channels, red alone gives a pixel's brightness, which is all that shape reads.
  for (int i = 0; i < 16; ++i) grey[i] = pc::Rgb8{static_cast<uint8_t>(i * 17), static_cast<uint8_t>(i * 17), static_cast<uint8_t>(i * 17)};
  const std::vector<uint8_t> frame = Letters(letters);
  const Reduced small = Reduce(frame.data(), 640, 480, grey, 400, 300);
  auto shape = [&](size_t i) {
    std::vector<int> levels;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) levels.push_back(small.colours[small.image.pixels[y * 400 + i * 5 + x]].red);
    return levels;
  };
  for (size_t a = 0; a < letters.size(); ++a)
    for (size_t b = a + 1; b < letters.size(); ++b) {
      // c, e and o occur twice in the text, and the same letter may well give the same shape.
      if (letters[a] == letters[b]) continue;
      EXPECT_NE(shape(a), shape(b)) << letters[a] << " and " << letters[b];
    }
}

TEST(SixelScale, EnlargementRepeatsEachPixel) {
  const IndexedImage image = Picture(7, 5);
  // Twice as wide and three times as high, so the two factors cannot be mixed up unnoticed: pixel
  // 13,14 must come from 6,4.
  const IndexedImage big = Scale(image.pixels.data(), 7, 5, 14, 15);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 14; ++x) ASSERT_EQ(big.pixels[y * 14 + x], image.pixels[(y / 3) * 7 + x / 2]) << x << "," << y;
  const IndexedImage same = Scale(image.pixels.data(), 7, 5, 7, 5);
  EXPECT_EQ(same.pixels, image.pixels);
}

}  // namespace
}  // namespace frontend::picture
