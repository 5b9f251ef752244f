// An unattended run leaves the finished graph as a PNG snap; the snap is
// read back with netpbm's PNG reader, independent of the program.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/run_sequence.h"
#include "frontend/frontend.h"
#include "frontend/snap.h"
#include "graph/graph_screen.h"
#include "graph/palette.h"
#include "host/clock.h"
#include "app/platform_options.h"
#include "measure/drive_measurement.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "settings/run_settings.h"
#include "tests/measure/measure_fixture.h"
#include "tests/support/run_program.h"
#include "tests/support/virtual_pause_clock.h"
#include "tests/support/headless_front_end.h"
#include "tests/support/use_command_tail.h"
#include "pc/machine_clock.h"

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

std::string LastPng(const std::string& directory) {
  std::string last_png;
  for (const std::string& snap : testsupport::SnapFiles(directory))
    if (snap.size() > 4 && snap.substr(snap.size() - 4) == ".png") last_png = snap;
  return last_png;
}

// The program's own test run, in this process, on a drive whose first
// sectors (where the calibration probes) read at about 2,500 KB/s and whose
// later ones (where the Sequential walk from sector 381 reads) at up to
// about 49,000 KB/s, with the per-pass dots on: "m * +". The graph opens on
// an axis of 3,500 and must rise to 50,000 as the curve climbs.
TEST(GraphEndToEnd, ADriveFasterThanItsProbeEndsWithItsWholeCurveOnTheRaisedAxis) {
  testsupport::TempDir dir;
  const testsupport::VirtualPauseClock no_waits;
  testsupport::StartHeadless();
  pc::con::SetTextMode();
  app::Program program;
  program.palettes = graph::ShownPalettes();   // as the program keeps it at start-up
  testsupport::SnapInto(dir / "snaps");
  app::PlatformOptions options;
  options.command_tail = "m * +";
  options.pause_clock = host::clock::PauseClock::Virtual;
  testsupport::UseCommandTail(program.configuration, options.command_tail, options);
  program.settings.first_menu_entry = true;
  auto drives = testsupport::InstallTestDrives({{'C', 20000}});
  drives[0]->cost_ms = [](uint64_t start, uint32_t count) {
    return start < measure::kSequentialStartSector ? 0.3 + 0.2 * count : 0.05 + 0.01 * count;
  };
  testsupport::test_counts = 0;
  pc::clock::SetCountSource(testsupport::ReadTestCounts);
  app::TestRun(program, measure::ProgramClock());
  pc::clock::SetCountSource(nullptr);
  testsupport::SnapInto("");
  host::disk::SetDriveTable({});

  const std::string last_png = LastPng(dir / "snaps");
  ASSERT_FALSE(last_png.empty());
  Image image;
  ASSERT_TRUE(ReadPng(last_png, dir / "graph.ppm", image));
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  const std::array<uint8_t, 3> white{255, 255, 255}, black{0, 0, 0}, light_green{85, 255, 85};

  // The whole curve, its dots, label, mark and legend lie inside the plot
  // area; the curve climbs to near its top without running into it.
  EXPECT_EQ(CountColour(image, 0, 0, 639, 479, light_green), CountColour(image, 95, 25, 630, 410, light_green));
  EXPECT_EQ(CountColour(image, 96, 25, 629, 25, light_green), 0);
  EXPECT_GT(CountColour(image, 96, 26, 629, 40, light_green), 0);
  EXPECT_EQ(image.At(95, 410), light_green);

  // Left of the plot area stand the labels of the axis of 50,000, as a graph
  // opened on that axis draws them.
  ASSERT_TRUE(graph::OpenGraph(program.graph, program.palettes, 45000.0, pc::clock::Now()));
  ASSERT_EQ(program.graph.axis.scale_max, 50000);
  int differing = 0;
  for (int y = 14; y <= 414; ++y)
    for (int x = 30; x <= 94; ++x) {
      const bool lit = pc::machine.frame[static_cast<size_t>(y * 640 + x)] == 15;
      differing += image.At(x, y) != (lit ? white : black);
    }
  graph::LeaveGraphics();
  EXPECT_EQ(differing, 0);
}

}  // namespace
