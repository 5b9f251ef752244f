// Palettes: reading the shown colours through the palette registers, the
// fade's arithmetic, the snap taken as a screen goes dark, the text screen.
#include "graph/graph_state.h"
#include "graph/palette.h"

#include <gtest/gtest.h>

#include "data/glyph_table.h"
#include "frontend/frontend.h"
#include "pc/display.h"
#include "pc/graphics.h"
#include "frontend/snap.h"
#include "pc/virtual_pc.h"
#include "tests/support/run_program.h"
#include "tests/support/headless_front_end.h"

namespace {

using graph::Palette;
using graph::PaletteEntry;

// Each test writes straight into pc::machine, which they all share, so SetUp starts the headless
// front end and resets the video before each one. TearDown resets the snap destination, because a
// test may have pointed it at a directory that lives only as long as the test body.
class PaletteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartHeadless();
    pc::ResetVideoToTextMode();
  }
  void TearDown() override { testsupport::SnapInto(""); }
};

// All sixteen entries and all three components get the same value, so a fade between two of these
// palettes can be checked at any one entry and component.
Palette Uniform(uint8_t value) {
  Palette p{};
  for (auto& e : p) e = PaletteEntry{value, value, value};
  return p;
}

TEST_F(PaletteTest, ReadPaletteFollowsThePaletteRegisters) {
  // Colour 3 is sent to DAC register 200, so a read that took the colour number as the DAC index
  // would find dac[3] and fail.
  pc::machine.palette_registers[3] = 200;
  pc::machine.dac[200] = pc::DacEntry{1, 2, 3};
  Palette read{};
  graph::ReadPalette(read);
  EXPECT_EQ(read[3].red, 1);
  EXPECT_EQ(read[3].green, 2);
  EXPECT_EQ(read[3].blue, 3);
  EXPECT_EQ(read[6].red, 42);   // brown, through register 20
  EXPECT_EQ(read[6].green, 21);
  EXPECT_EQ(read[15].blue, 63);
}

TEST_F(PaletteTest, EachStepMovesByTheTruncatedShareOfTheDifference) {
  struct Case {
    uint8_t from, to;
    int steps;
    std::vector<int> expected;
  };
  // A step is from + (to - from) * k / steps, cut toward zero. For 0 to 42 in 10 steps, step 4
  // gives 168 / 10 = 16 and step 5 gives 210 / 10 = 21.
  const Case cases[] = {
      {0, 42, 10, {4, 8, 12, 16, 21, 25, 29, 33, 37, 42}},
      {63, 0, 3, {42, 21, 0}},
      {10, 50, 1, {50}},
      {20, 20, 4, {20, 20, 20, 20}},
  };
  for (const Case& c : cases) {
    for (size_t k = 0; k < c.expected.size(); ++k) {
      // Steps count from 1, so the last one lands exactly on the target and none repeats the
      // starting palette.
      const Palette step = graph::FadeStep(Uniform(c.from), Uniform(c.to), static_cast<int>(k + 1), c.steps);
      EXPECT_EQ(step[5].green, c.expected[k]) << int{c.from} << "->" << int{c.to} << " step " << k + 1;
    }
  }
  // The largest product, 127 x -63, still fits 16 signed bits: no wrap.
  EXPECT_EQ(graph::FadeStep(Uniform(63), Uniform(0), 126, 127)[0].red, 1);
  // The last step divides exactly: -62 x 127 / 127 = -62, leaving 1. The check above needs the cut
  // toward zero: -63 x 126 / 127 is about -62.5, taken as -62, which leaves 1 where rounding down
  // would leave 0.
  EXPECT_EQ(graph::FadeStep(Uniform(63), Uniform(1), 127, 127)[0].red, 1);
}

TEST_F(PaletteTest, AFadeEndsOnTheTargetInTheRegistersThePaletteRegistersPick) {
  // Colour 1 now shows through DAC register 77, so the fade has to write there and leave dac[1]
  // alone.
  pc::machine.palette_registers[1] = 77;
  Palette target{};
  // The three components differ for every colour but 0, which exposes swapped components, and the
  // largest, 3 x 15 = 45, stays within the DAC's 63.
  for (size_t i = 0; i < target.size(); ++i)
    target[i] = PaletteEntry{static_cast<uint8_t>(i), static_cast<uint8_t>(2 * i), static_cast<uint8_t>(3 * i)};
  const uint64_t before = pc::machine.palette_generation;
  graph::FadePalette(target, 7);
  // Seven steps must raise the count by seven or more; the bound leaves room for a step that
  // raises it more than once.
  EXPECT_GE(pc::machine.palette_generation, before + 7);
  Palette shown{};
  graph::ReadPalette(shown);
  for (size_t i = 0; i < target.size(); ++i) {
    EXPECT_EQ(shown[i].red, target[i].red);
    EXPECT_EQ(shown[i].blue, target[i].blue);
  }
  EXPECT_EQ(pc::machine.dac[77].green, 2);
  EXPECT_EQ(pc::machine.dac[1].blue, 42);   // no longer shown: untouched
}

// A display that counts the retrace waits a fade makes, one a step.
class RetraceCounter final : public pc::Display {
 public:
  void Present(bool) override {}
  void Poll(int) override {}
  void WaitRetrace() override { ++waits; }
  void Tone(int, int) override {}
  void Close() override {}
  bool RealTime() const override { return true; }
  bool Headless() const override { return false; }
  int waits = 0;
};

TEST_F(PaletteTest, AFadeToThePaletteOnShowTakesNoStep) {
  RetraceCounter counter;
  pc::display::Attach(&counter);
  Palette shown{};
  graph::ReadPalette(shown);
  const uint64_t before = pc::machine.palette_generation;
  graph::FadePalette(shown, 25);
  EXPECT_EQ(counter.waits, 0);
  EXPECT_EQ(pc::machine.palette_generation, before);
  // A fade that does change the colours waits once a step. This also proves that the counter was
  // attached, so the zero above means something.
  graph::FadePalette(Uniform(20), 25);
  EXPECT_EQ(counter.waits, 25);
  // The counter is a local, so the held front end must be put back before it goes out of scope and
  // leaves a dangling pointer.
  pc::display::Attach(testsupport::HeldFrontEnd().get());
}

TEST_F(PaletteTest, AFadeToBlackSnapsTheScreenFirstUnlessNothingShows) {
  testsupport::TempDir dir;
  // The destination has to be set before Start, because the switch into graphics already takes a
  // snap.
  testsupport::SnapInto(dir.path());
  ASSERT_EQ(pc::gfx::Start(), pc::gfx::kOk);   // the text screen is caught first
  ASSERT_EQ(testsupport::SnapFiles(dir.path()).size(), 1u);
  EXPECT_NE(testsupport::SnapFiles(dir.path())[0].find(".txt"), std::string::npos);
  graph::FadePalette(graph::Palettes{}.black, 5);   // a blank frame: nothing to keep
  EXPECT_EQ(testsupport::SnapFiles(dir.path()).size(), 1u);
  // The palette comes up from black and one pixel is set, so from here on there is something to
  // see.
  graph::FadePalette(Uniform(30), 2);
  pc::gfx::PutPixel(5, 5, 14);
  graph::FadePalette(Uniform(10), 2);           // not black: no snap
  EXPECT_EQ(testsupport::SnapFiles(dir.path()).size(), 1u);
  graph::FadePalette(graph::Palettes{}.black, 5);
  const auto snaps = testsupport::SnapFiles(dir.path());
  // Stops the test here if the count is wrong, since snaps[1] is read next.
  ASSERT_EQ(snaps.size(), 2u);
  EXPECT_NE(snaps[1].find(".png"), std::string::npos);
  // The pixel is still in the frame, but under a black palette it does not show, so no third file
  // appears.
  graph::FadePalette(graph::Palettes{}.black, 5);   // already black
  EXPECT_EQ(testsupport::SnapFiles(dir.path()).size(), 2u);
  pc::gfx::Leave();
}

TEST_F(PaletteTest, RestoreTextScreenLoadsTheGlyphsWithTheDefaultColours) {
  // The mode, one colour and one text cell are spoiled by hand, so the checks below can pass only
  // if the restore sets each of them again.
  pc::machine.mode = pc::VideoMode::Graphics640x480;
  pc::machine.dac[7] = pc::DacEntry{};
  pc::machine.text[3][3].character = 'x';
  graph::RestoreTextScreen();
  EXPECT_EQ(pc::machine.mode, pc::VideoMode::Text80x25);
  EXPECT_TRUE(pc::machine.glyphs_loaded);
  EXPECT_TRUE(std::equal(data::Glyphs().begin(), data::Glyphs().end(), pc::machine.glyphs.begin()));
  EXPECT_EQ(pc::machine.dac[7].red, 42);
  EXPECT_EQ(pc::machine.text[3][3].character, ' ');
}

}  // namespace
