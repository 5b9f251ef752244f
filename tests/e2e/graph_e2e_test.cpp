// An unattended run leaves the finished graph as a PNG snap; the snap is
// read back with netpbm's PNG reader, independent of the program.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  std::array<uint8_t, 3> At(int x, int y) const {
    const size_t i = static_cast<size_t>((y * width + x) * 3);
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// Decodes a PNG with pngtopnm into 8-bit RGB.
bool ReadPng(const std::string& png, const std::string& ppm, Image& image) {
  const auto run = testsupport::RunProgram("/bin/sh", {"-c", "pngtopnm '" + png + "' > '" + ppm + "'"});
  if (run.exit_code != 0) return false;
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int max_value = 0;
  in >> magic >> image.width >> image.height >> max_value;
  in.get();
  if (magic != "P6" || max_value != 255) return false;
  image.rgb.resize(static_cast<size_t>(image.width * image.height * 3));
  in.read(reinterpret_cast<char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
  return static_cast<bool>(in);
}

int CountColour(const Image& image, int left, int top, int right, int bottom, std::array<uint8_t, 3> colour) {
  int n = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) n += image.At(x, y) == colour;
  return n;
}

TEST(GraphEndToEnd, AnUnattendedRunLeavesTheFinishedGraph) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 20000);
  const auto run = testsupport::RunRatebox(
      {"--display=headless", "--drive=C:" + (dir / "disk.img"), "--snap=" + (dir / "snaps"), "+"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::string last_png;
  for (const std::string& snap : testsupport::SnapFiles(dir / "snaps"))
    if (snap.size() > 4 && snap.substr(snap.size() - 4) == ".png") last_png = snap;
  ASSERT_FALSE(last_png.empty());
  Image image;
  ASSERT_TRUE(ReadPng(last_png, dir / "graph.ppm", image));
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);

  const std::array<uint8_t, 3> white{255, 255, 255}, yellow{255, 255, 85}, light_green{85, 255, 85};
  // Frame and title.
  EXPECT_EQ(image.At(0, 13), white);
  EXPECT_EQ(image.At(630, 410), white);
  EXPECT_GT(CountColour(image, 0, 0, 639, 12, yellow), 200);
  // The first drive's curve in light green from the origin into the plot
  // area, and its legend row: the average and "C: (R) ". Where the curve's
  // end and the average lie depends on the drive's speed against its probed
  // peak (a cached image can outrun it and be clipped at the top), so their
  // placement is left to the graph's own tests.
  EXPECT_EQ(image.At(95, 410), light_green);
  EXPECT_GT(CountColour(image, 96, 26, 629, 409, light_green), 60);
  EXPECT_GT(CountColour(image, 135, 388, 400, 400, light_green), 60);
}

}  // namespace
