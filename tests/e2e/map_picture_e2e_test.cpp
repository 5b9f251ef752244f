// The map's graph as pictures: after a map, --picture's four formats read
// back by outside readers (pngcheck and netpbm's pngtopnm, xmllint,
// rsvg-convert and CairoSVG, netpbm's pcxtoppm, ghostscript), and F2, F3
// and F4 as after a curve. The map's events come from a driver that tells
// them as a map run does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/map_pictures.h"
#include "app/program_records.h"
#include "graph/map_graph.h"
#include "graph/map_screen.h"
#include "graph/palette.h"
#include "pc/graphics.h"
#include "pc/key_script.h"
#include "pc/keyboard.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "settings/settings_changes.h"
#include "tests/export/export_test_support.h"
#include "tests/graph/chosen_maps.h"
#include "tests/support/headless_front_end.h"
#include "tests/support/run_program.h"
#include "tests/support/virtual_pause_clock.h"

namespace {

namespace fs = std::filesystem;
using export_test::ReadFile;
int Shell(const std::string& command) { return export_test::Run(command); }

// The import check in HaveReaders and the CairoSVG rendering both go through this one interpreter,
// so a pass of the check holds for the run. A bare python3 found on the PATH could be another
// installation, without the module.
constexpr const char* kPython = "/usr/bin/python3";

bool HaveReaders() {
  for (const char* tool : {"pngcheck", "pngtopnm", "pcxtoppm", "xmllint", "rsvg-convert", "gs"})
    if (!export_test::HaveTool(tool)) return false;
  // CairoSVG is looked for as a Python module, because it is run later with -m; a failing import
  // exits non-zero.
  return Shell(std::string(kPython) + " -c 'import cairosvg' >/dev/null 2>&1") == 0;
}

// The screen as shown: three bytes a pixel, as a PPM's samples.
std::string ShownSamples() {
  // The frame holds one colour number a pixel, so each becomes three bytes, red first: 640 x 480
  // pixels give 921,600 bytes, which compare directly with the samples of a decoded picture.
  std::string samples;
  for (const uint8_t colour : pc::machine.frame) {
    const pc::Rgb8 rgb = pc::DisplayedColour(colour);
    samples += static_cast<char>(rgb.red);
    samples += static_cast<char>(rgb.green);
    samples += static_cast<char>(rgb.blue);
  }
  return samples;
}

// The command's own paths must come already quoted; only the output name is quoted here. The PPM
// is parsed only if the command exited with 0, so a failed reader's partial output is never taken
// for a picture.
bool ReadAsPpm(const std::string& command, const std::string& ppm, export_test::Netpbm& image) {
  return Shell(command + " > '" + ppm + "' 2>/dev/null") == 0 && export_test::ParseNetpbm(ReadFile(ppm), image);
}

using export_test::XPath;

// Each channel may be off by up to 24, which leaves room for a renderer's smoothing of edges. The
// point is not checked against the picture's size, so callers assert width and height first.
bool Near(const export_test::Netpbm& image, int x, int y, const pc::Rgb8& wanted) {
  const size_t at = static_cast<size_t>((y * image.width + x) * 3);
  const auto off = [&](size_t k, uint8_t value) {
    // The samples are chars, which may be signed: without the step through uint8_t a sample of 200
    // could read as -56 and miss its colour.
    return std::abs(static_cast<int>(static_cast<uint8_t>(image.samples[at + k])) - value) > 24;
  };
  return !off(0, wanted.red) && !off(1, wanted.green) && !off(2, wanted.blue);
}

// Each test gets its own directory, clock and program records, but the machine and the keyboard
// script belong to the whole process, so SetUp and TearDown have to put them in order.
struct MapPictures : ::testing::Test {
  // The tests give the program bare names such as m.png and look for them under this directory, so
  // the two must be the same place.
  export_test::TempDir dir{true};
  testsupport::VirtualPauseClock clock;
  app::Program program;
  void SetUp() override {
    testsupport::StartHeadless();
    pc::con::SetTextMode();
    // Has to be filled before a test builds its MapGraph, which is given these palettes.
    program.palettes = graph::ShownPalettes();
  }
  // A script left unfinished by one test would otherwise feed its keys to the next.
  void TearDown() override { pc::keyboard::SetScript({}); }
  void Keys(const std::string& script) {
    auto parsed = pc::keys::ParseKeyScript(script);
    ASSERT_EQ(parsed.error, "");
    // Drops keys still queued in the machine, so that the script's first key is the first one
    // read.
    pc::machine.keys.clear();
    pc::keyboard::SetScript(parsed.keys);
  }
};

// The slow region's bar and the unreadable sectors' mark, on the screen.
constexpr int kBarX = 95 + 227, kBarY = 407, kMarkX = 95 + 366, kMarkY = 409;

TEST_F(MapPictures, AnUnattendedMapWritesItsGraphInEveryFormatForOutsideReaders) {
  if (!HaveReaders()) GTEST_SKIP() << "pngcheck, netpbm, libxml2-utils, librsvg2-bin, python3-cairosvg or ghostscript is missing";
  // The capitals of M.PCX check that the extension counts in either case and that the file keeps
  // its name as given.
  program.configuration.platform.pictures = {"m.png", "m.svg", "M.PCX", "m.eps"};
  settings::SetUnattended(program.settings);
  graph::MapGraph map(program.palettes);
  ASSERT_TRUE(maptest::Tell(map, maptest::SlowRegionMap()));
  // Taken before FinishMapGraph, which closes the graph: afterwards the frame can no longer be
  // relied on to hold it.
  const std::string shown = ShownSamples();
  app::FinishMapGraph(program, map);
  EXPECT_FALSE(pc::gfx::Active()) << "the graph closed without a key";

  EXPECT_EQ(Shell("pngcheck -q '" + (dir / "m.png") + "' >/dev/null"), 0);
  export_test::Netpbm png, pcx;
  ASSERT_TRUE(ReadAsPpm("pngtopnm '" + (dir / "m.png") + "'", dir / "png.ppm", png));
  EXPECT_EQ(png.width, 640);
  EXPECT_EQ(png.height, 480);
  // Compared inside EXPECT_TRUE, so that a mismatch does not print two strings of 921,600 bytes.
  EXPECT_TRUE(png.samples == shown) << "the PNG is the screen, pixel for pixel";
  ASSERT_TRUE(ReadAsPpm("pcxtoppm '" + (dir / "M.PCX") + "'", dir / "pcx.ppm", pcx));
  EXPECT_TRUE(pcx.samples == shown) << "the PCX holds the screen in the standard palette";

  const std::string svg = dir / "m.svg";
  ASSERT_EQ(Shell("xmllint --noout '" + svg + "'"), 0);
  for (const char* text : {"Ratebox v2.0 - Data Transfer Rate Map", "50%", "0.105",
                           "Position on the Drive: % of its Size, and in GB (10^9 Bytes)",
                           "Data Transfer Rate (KBytes/second)", "C: full map, Model Disk", "slow: 1 region, 10.5 MB",
                           "unreadable: 3 sectors"}) {
    SCOPED_TRACE(text);
    // The SVG's elements are in a namespace, which a plain name in XPath 1.0 would not match,
    // hence local-name(). The text is put between single quotes, so it must hold none itself.
    EXPECT_NE(XPath(svg, "count(//*[local-name()='text'][starts-with(.,'" + std::string(text) + "')])"), "0");
  }
  EXPECT_EQ(XPath(svg, "count(//*[local-name()='image'])"), "0") << "no pixels pasted in";
  const struct {
    const char* name;
    std::string command;
  } renderers[] = {{"rsvg-convert", "rsvg-convert '" + svg + "' -o '" + (dir / "r.png") + "'"},
                   {"CairoSVG", std::string(kPython) + " -m cairosvg '" + svg + "' -o '" + (dir / "r.png") + "'"}};
  for (const auto& r : renderers) {
    SCOPED_TRACE(r.name);
    // Both renderers write r.png. Stopping at a failed command keeps the second from being judged
    // by the picture the first one left.
    ASSERT_EQ(Shell(r.command), 0);
    export_test::Netpbm image;
    ASSERT_TRUE(ReadAsPpm("pngtopnm '" + (dir / "r.png") + "'", dir / "r.ppm", image));
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    EXPECT_TRUE(Near(image, kBarX, kBarY, pc::DisplayedColour(graph::kSlowColour))) << "the slow region's bar";
    EXPECT_TRUE(Near(image, kMarkX, kMarkY, pc::DisplayedColour(graph::kUnreadableColour))) << "the mark";
    EXPECT_TRUE(Near(image, kBarX, 250, pc::DisplayedColour(0))) << "the background above the slow zones";
  }

  // Ghostscript renders the EPS page: the screen turned a quarter, black on
  // white (as the EPS writer's own test lays it out).
  ASSERT_EQ(Shell("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pgmraw -r72 -g504x756 -sOutputFile='" + (dir / "page.pgm") +
                "' '" + (dir / "m.eps") + "' >/dev/null 2>&1"),
            0);
  export_test::Netpbm page;
  ASSERT_TRUE(export_test::ParseNetpbm(ReadFile(dir / "page.pgm"), page));
  // Finds a screen point on the turned page: at 72 dpi a pixel is a point, screen y runs along the
  // page's x from 66 to 480, and screen x up the page from 100 to 652. The bar at (322, 407) lands
  // at px 417, py 377.
  const auto at_screen = [&page](double sx, double sy) {
    const int px = static_cast<int>(480 - 414.0 * (480 - sy) / 480);
    const int py = static_cast<int>(100 + 552.0 * sx / 640);
    // PostScript counts y from the bottom and a PGM its rows from the top, so py 377 of 756 is row
    // 378. A grey page has one byte a pixel.
    return static_cast<uint8_t>(page.samples[static_cast<size_t>((page.height - 1 - py) * page.width + px)]);
  };
  EXPECT_LT(at_screen(kBarX, kBarY), 64) << "the slow region's bar drawn black";
  EXPECT_GT(at_screen(kBarX, 250), 192) << "the background white";
}

// At the keys, F2, F3 and F4 save, print and write the map as they do a
// curve, and the name prompts follow.
TEST_F(MapPictures, TheFinishedMapOffersF2F3AndF4AsAFinishedCurveDoes) {
  if (!export_test::HaveTool("pcxtoppm") || !export_test::HaveTool("gs")) GTEST_SKIP() << "netpbm or ghostscript is missing";
  pc::ConnectPrinter(dir / "printout");
  graph::MapGraph map(program.palettes);
  ASSERT_TRUE(maptest::Tell(map, maptest::SlowRegionMap()));
  // Esc leaves the graph, and the name prompts then take the rest in the order the files were
  // saved: map1 names F2's picture, and the bare Enter keeps the name of F4's file.
  Keys("<F2><F3>l2<F4><Esc>map1<Enter><Enter>");
  app::FinishMapGraph(program, map);
  pc::ConnectPrinter("");
  EXPECT_FALSE(pc::gfx::Active());
  EXPECT_TRUE(fs::exists(dir / "map1.pcx")) << "F2's picture under the name typed";
  EXPECT_TRUE(fs::exists(dir / "ratebox.eps")) << "F4's file, its name kept";
  EXPECT_GT(fs::file_size(dir / "printout"), 1000u) << "F3's printout";
  EXPECT_EQ(Shell("pcxtoppm '" + (dir / "map1.pcx") + "' > /dev/null 2>&1"), 0);
  const std::string pcx = ReadFile(dir / "map1.pcx");
  EXPECT_NE(pcx.find("full map, Model Disk"), std::string::npos) << "the first drive's comment in the trailer";
  EXPECT_EQ(Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage '" + (dir / "ratebox.eps") + "' 2>/dev/null"), 0);
}

// A map whose graph could not be shown has no pictures and no keys.
TEST_F(MapPictures, AMapNeverShownWritesNoPicture) {
  program.configuration.platform.pictures = {"m.png"};
  graph::MapGraph map(program.palettes);
  // Must come before the events are told, since it is while they are told that the graph fails to
  // start and Tell returns false.
  pc::gfx::InjectStartFailure(-2);
  EXPECT_FALSE(maptest::Tell(map, maptest::SlowRegionMap()));
  app::FinishMapGraph(program, map);
  EXPECT_FALSE(fs::exists(dir / "m.png"));
}

}  // namespace
