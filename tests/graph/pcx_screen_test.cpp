// Saving the screen to a file and showing files again, with the program's
// own messages for files it cannot show.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "export/pcx_file.h"
#include "export/pcx_format.h"
#include "frontend/frontend.h"
#include "frontend/snap.h"
#include "graph/pcx_screen.h"
#include "graph/pcx_view.h"
#include "pc/key_script.h"
#include "pc/keyboard.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "tests/export/export_test_support.h"
#include "tests/support/screen_text.h"
#include "tests/support/headless_front_end.h"

namespace graph {
namespace {

using exporter::EncodePcxFile;
using exporter::ExportFailure;
using exporter::ExportFailureKind;
using exporter::Failed;
using exporter::kStandardPcxPalette;
using exporter::PcxHeader;
using exporter::SavePcx;

using export_test::TempDir;
auto& pc = pc::machine;

using testsupport::ScreenText;

// Hides the testsupport function of the same name and adds the switch to text mode, the mode the
// failure tests expect to find unchanged.
void StartHeadless() {
  testsupport::StartHeadless();
  pc::con::SetTextMode();
}

// Slanted bands that use all 16 colours, so a shift, a swapped plane or a wrong row shows up in a
// comparison. On row 0 the colour goes from 0 to 1 at x = 14, where 42 / 40 = 1; on row 40 it is
// already 1 at x = 0. Only the frame is written, not the palette.
void PaintTestPicture() {
  for (int y = 0; y < pc::kGraphicsHeight; ++y) {
    for (int x = 0; x < pc::kGraphicsWidth; ++x) {
      pc.frame[y * pc::kGraphicsWidth + x] = static_cast<uint8_t>((x * 3 + y) / 40 % 16);
    }
  }
}

// Packs a default header after the caller has changed the fields under test. The string is built
// from an iterator range, so zero bytes in the header do not end it early.
std::string Header(void (*change)(PcxHeader&)) {
  PcxHeader header;
  change(header);
  const exporter::PcxHeaderBytes bytes = exporter::PackPcxHeader(header);
  return std::string(bytes.begin(), bytes.end());
}

TEST(PcxShow, ShowsASavedScreenWithItsPalette) {
  StartHeadless();
  TempDir dir(true);
  PaintTestPicture();
  // A copy, not a reference, so it outlives the fill below.
  const auto painted = pc.frame;
  ASSERT_FALSE(Failed(SavePcx("Ratebox.pcx", 'C', "(R) first drive")));
  // Frame and DAC are overwritten after the save, so the picture and colours checked below can
  // only come from the file.
  pc.frame.fill(0);
  pc.dac.fill(pc::DacEntry{9, 9, 9});
  EXPECT_FALSE(Failed(ShowPcx(Palettes{}, "ratebox.pcx")));  // names are matched without regard to case
  EXPECT_EQ(pc.frame, painted);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(pc.palette_registers[i], i);
    // The file holds 8-bit components and the DAC 6-bit ones, hence the shift: 255 becomes 63.
    EXPECT_EQ(pc.dac[i].red, kStandardPcxPalette[3 * i] >> 2) << "colour " << i;
    EXPECT_EQ(pc.dac[i].green, kStandardPcxPalette[3 * i + 1] >> 2) << "colour " << i;
    EXPECT_EQ(pc.dac[i].blue, kStandardPcxPalette[3 * i + 2] >> 2) << "colour " << i;
  }
  // Registers beyond the 16 colours must be cleared of the 9s put in above. Register 255 is left
  // out of the check.
  for (int i = 16; i < 255; ++i) EXPECT_EQ(pc.dac[i].red + pc.dac[i].green + pc.dac[i].blue, 0);
}

TEST(PcxShow, BlackAndWhiteFileIsShownInTheStandardColours) {
  StartHeadless();
  TempDir dir(true);
  std::string file = EncodePcxFile(pc.frame.data(), 'C', "");
  // Bytes 16 to 63 of a PCX header are the 16-colour palette, three bytes a colour. Clearing them
  // and setting the first three leaves colour 0 white and the rest black.
  for (size_t i = 16; i < 64; ++i) file[i] = 0;
  file[16] = file[17] = file[18] = '\xFF';  // white background, all else black
  export_test::WriteFile("bw.pcx", file);
  EXPECT_FALSE(Failed(ShowPcx(Palettes{}, "bw.pcx")));
  // The file's own palette would give 0 here and white for colour 0. The standard one gives 0xAA
  // >> 2 = 42 and a black background.
  EXPECT_EQ(pc.dac[1].blue, 0xAA >> 2);
  EXPECT_EQ(pc.dac[15].green, 63);
  EXPECT_EQ(pc.dac[0].red, 0);
}

TEST(PcxShow, OtherKindsAreNotDrawnEvenAfterAVgaImage) {
  StartHeadless();
  TempDir dir(true);
  PaintTestPicture();
  ASSERT_FALSE(Failed(SavePcx("vga.pcx", 'C', "")));
  // One plane of 8 bits makes it a 256-colour file. Its data bytes are not zero, so drawing them
  // would leave marks in the frame.
  export_test::WriteFile("256.pcx", Header([](PcxHeader& h) {
                           h.planes = 1;
                           h.bits_per_pixel = 8;
                         }) + std::string(5000, '\x01'));
  EXPECT_FALSE(Failed(ShowPcx(Palettes{}, "vga.pcx")));
  // The refusal is a message on the screen, not a failure, so the call still counts as having
  // succeeded.
  EXPECT_FALSE(Failed(ShowPcx(Palettes{}, "256.pcx")));
  EXPECT_NE(ScreenText().find("Sorry... VGA only."), std::string::npos);
  // The switch into graphics cleared the screen and nothing was drawn.
  for (uint8_t pixel : pc.frame) ASSERT_EQ(pixel, 0);
}

TEST(PcxShow, ShortImageDataDrawsWhatThereIs) {
  StartHeadless();
  TempDir dir(true);
  PaintTestPicture();
  const std::string file = EncodePcxFile(pc.frame.data(), 'C', "");
  // The cuts leave the 128-byte header alone, the header with one data byte, part of the picture,
  // and half the file. Only the absence of a failure is checked, not the pixels.
  for (size_t cut : {size_t{128}, size_t{129}, size_t{5000}, file.size() / 2}) {
    export_test::WriteFile("short.pcx", file.substr(0, cut));
    EXPECT_FALSE(Failed(ShowPcx(Palettes{}, "short.pcx"))) << "cut at " << cut;
  }
}

// A 16-colour picture that netpbm wrote in its own standard palette, shown
// as the View item shows it: each pixel in the colour the picture had.
TEST(PcxShow, ShowsAPictureNetpbmWrote) {
  const std::string netpbm_palette = "/usr/share/netpbm/pcxstd.ppm";
  // Both the converter and its palette file are needed, so the test is skipped if either is
  // absent.
  if (!export_test::HaveTool("ppmtopcx") || !std::filesystem::exists(netpbm_palette)) {
    GTEST_SKIP() << "netpbm is not installed";
  }
  StartHeadless();
  TempDir dir(true);
  ASSERT_EQ(export_test::Run("ppmtoppm < " + netpbm_palette + " > std.ppm"), 0);
  export_test::Netpbm colours;
  ASSERT_TRUE(export_test::ParseNetpbm(export_test::ReadFile("std.ppm"), colours));
  PaintTestPicture();
  const auto painted = pc.frame;
  std::string ppm = "P6\n640 480\n255\n";
  // The palette image has one pixel for each colour and three bytes a pixel, so colour 5 is found
  // at bytes 15 to 17.
  for (uint8_t colour : painted) ppm += colours.samples.substr(3 * colour, 3);
  export_test::WriteFile("in.ppm", ppm);
  // The fixed palette and four planes make a 16-colour file of the kind ShowPcx draws. The name is
  // in capitals here and in small letters below.
  ASSERT_EQ(export_test::Run("ppmtopcx -stdpalette -planes=4 in.ppm > NETPBM.PCX 2>/dev/null"), 0);
  pc.frame.fill(0);
  EXPECT_FALSE(Failed(ShowPcx(Palettes{}, "netpbm.pcx")));
  for (size_t i = 0; i < painted.size(); ++i) {
    // Colours are compared, not colour numbers, so the test holds even if the file numbers its
    // colours differently.
    const pc::Rgb8 shown = pc::DisplayedColour(pc.frame[i]);
    const std::string want = colours.samples.substr(3 * painted[i], 3);
    ASSERT_EQ(std::string({static_cast<char>(shown.red), static_cast<char>(shown.green),
                           static_cast<char>(shown.blue)}),
              want)
        << "pixel " << i % 640 << "," << i / 640;
  }
}

// The files that cannot be shown: each answers its message at once, and
// nothing is drawn after the failure.
TEST(PcxShow, FilesThatCannotBeShownAnswerTheirMessage) {
  // The 350-row case sets y_max to 349 because the header stores the last row, counted from 0. It
  // carries no image data, since the header alone is enough to refuse it.
  const struct {
    const char* what;
    std::string contents;   // empty: no file at all
    const char* message;
  } cases[] = {
      {"missing", "", "Can't open file - picture.pcx"},
      {"a text file", std::string(300, 'x'), "This is not a valid PCX image file."},
      {"encoding 0", Header([](PcxHeader& h) { h.encoding = 0; }) + "abc", "This is not a valid PCX image file."},
      {"shorter than a header", "\x0A\x05\x01", "This is not a valid PCX image file."},
      {"350 rows", Header([](PcxHeader& h) { h.y_max = 349; }),
       "PCX file is in wrong format - It must be a VGA image\n\r"
       "Ratebox cannot display a PCX file that is not VGA 16-color 640 x 480 resolution."},
  };
  StartHeadless();
  TempDir dir(true);
  for (const auto& c : cases) {
    // All cases share one file name, so the file of the case before must go first, or a case
    // without contents would find it.
    std::filesystem::remove("picture.pcx");
    if (!c.contents.empty()) export_test::WriteFile("picture.pcx", c.contents);
    const ExportFailure failure = ShowPcx(Palettes{}, "picture.pcx");
    EXPECT_EQ(failure.kind, ExportFailureKind::Pcx) << c.what;
    EXPECT_EQ(failure.message, c.message) << c.what;
    // None of them reaches graphics.
    EXPECT_EQ(pc.mode, pc::VideoMode::Text80x25) << c.what;
  }
}

TEST(PcxShow, AViewThatFailsReturnsBeforeWaiting) {
  StartHeadless();
  TempDir dir(true);
  // Had the view waited for a key, it would have taken both the x and the Enter. Finding the x
  // still first in line shows that it did not.
  pc::keyboard::SetScript(pc::keys::ParseKeyScript("x<Enter>").keys);
  const ExportFailure failure = ViewPcxFile(Palettes{}, "missing.pcx");
  EXPECT_EQ(failure.message, "Can't open file - missing.pcx");
  EXPECT_EQ(pc::con::ReadKey(), 'x') << "no key was read or flushed";
  // Drops the Enter still in the script, so that a later test does not read it.
  pc::keyboard::SetScript({});
}

}  // namespace
}  // namespace graph

namespace graph {
namespace {

using exporter::kStandardPcxPalette;
using exporter::SavePcx;

// The View item's screen: the picture as shown while it waits for Enter
// (the snap of that wait, read back with netpbm), then the program's text
// screen again.
TEST(PcxView, ShowsThePictureUntilEnterThenTheTextScreen) {
  if (!export_test::HaveTool("pngtopnm")) GTEST_SKIP() << "netpbm is not installed";
  testsupport::StartHeadless();
  pc::con::SetTextMode();
  TempDir dir(true);
  PaintTestPicture();
  const auto painted = pc.frame;
  ASSERT_FALSE(Failed(SavePcx("Ratebox.pcx", 'C', "")));
  // Blanks the frame so that the picture in the snap must have been read from the file.
  pc.frame.fill(0);
  // The key must be queued before the call, because ViewPcxFile does not return from a shown
  // picture until it gets one.
  pc::keyboard::SetScript(pc::keys::ParseKeyScript("<Enter>").keys);
  // Snaps are on only around the view, so the save and the painting leave no files among them.
  testsupport::SnapInto((dir.path / "snaps").string());
  EXPECT_FALSE(Failed(ViewPcxFile(Palettes{}, "ratebox.pcx")));
  testsupport::SnapInto("");
  EXPECT_EQ(pc.mode, pc::VideoMode::Text80x25);

  std::string png;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path / "snaps")) {
    if (entry.path().extension() == ".png") png = entry.path().string();  // the last one
  }
  ASSERT_FALSE(png.empty());
  ASSERT_EQ(export_test::Run("pngtopnm '" + png + "' > shown.ppm 2>/dev/null"), 0);
  export_test::Netpbm shown;
  ASSERT_TRUE(export_test::ParseNetpbm(export_test::ReadFile("shown.ppm"), shown));
  ASSERT_EQ(shown.width * shown.height, 640 * 480);
  for (size_t i = 0; i < painted.size(); ++i) {
    for (size_t c = 0; c < 3; ++c) {
      // The snap must give back full 8-bit values although the DAC holds 6 bits. A plain shift
      // back would not do: 255 goes in as 63 and would return as 252.
      ASSERT_EQ(static_cast<uint8_t>(shown.samples[3 * i + c]), kStandardPcxPalette[3 * painted[i] + c])
          << "pixel " << i % 640 << "," << i / 640;
    }
  }
}

// Esc leaves the picture as Enter does; other keys, extended ones whole,
// are passed over; the key after the one that ends it is left unread.
TEST(PcxView, EnterOrEscLeavesThePicture) {
  // The z at the end of each script marks where the view stopped reading. If it took too much or
  // too little, the ReadKey below would answer something else.
  for (const char* keys : {"<Enter>z", "<Esc>z", "ab<F1><Up><Esc>z", "q<Enter>z"}) {
    SCOPED_TRACE(keys);
    // The whole setup is repeated for each script, as a view changes the mode, the frame and the
    // palette.
    testsupport::StartHeadless();
    pc::con::SetTextMode();
    TempDir dir(true);
    PaintTestPicture();
    ASSERT_FALSE(Failed(SavePcx("Ratebox.pcx", 'C', "")));
    pc::keyboard::SetScript(pc::keys::ParseKeyScript(keys).keys);
    EXPECT_FALSE(Failed(ViewPcxFile(Palettes{}, "ratebox.pcx")));
    EXPECT_EQ(pc.mode, pc::VideoMode::Text80x25);
    EXPECT_EQ(pc::con::ReadKey(), 'z');
    pc::keyboard::SetScript({});
  }
}

}  // namespace
}  // namespace graph
