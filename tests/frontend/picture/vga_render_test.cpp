/*
 * Checks how a VGA machine's state becomes 32-bit pixels, in text and in graphics mode. The tests
 * fill the fixture's own machine by hand, render it into the fixture's image and read back single
 * pixels or whole character cells. The blink phase is an argument of the renderer, so both halves
 * of a blink are tested without waiting. Cell and Shape turn pixels and font bytes into the same
 * '#' and '.' text, so a mismatch prints as a picture.
 */
#include "frontend/picture/vga_render.h"

#include <gtest/gtest.h>

#include "pc/font8x16.h"

namespace frontend::picture {
namespace {

// Opaque pixels, alpha in the top byte, then red, green and blue: 0xFF0000AA is blue at 170.
constexpr uint32_t kBlackPx = 0xFF000000, kBluePx = 0xFF0000AA, kYellowPx = 0xFFFFFF55;
constexpr uint32_t kWhitePx = 0xFFFFFFFF, kDarkGreyPx = 0xFF555555, kGreyPx = 0xFFAAAAAA;

class VgaRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    local_pc = pc::VirtualPc{};
    // The reset works on pc::machine, so the fresh machine is swapped in, reset and swapped out
    // again. The second swap also gives the global back what it held before the test.
    std::swap(local_pc, pc::machine);
    pc::ResetVideoToTextMode();  // the default colours, on the global local_pc
    std::swap(local_pc, pc::machine);
  }
  uint32_t At(int x, int y) const { return image.pixels[static_cast<size_t>(y) * image.width + x]; }
  // The 8 x 16 pixels of one text cell, as '#' (colour on) and '.' rows.
  std::string Cell(int column, int row, uint32_t on) const {
    std::string rows;
    for (int y = 0; y < kCellHeightPx; ++y) {
      for (int x = 0; x < kCellWidthPx; ++x)
        rows += At(column * kCellWidthPx + x, row * kCellHeightPx + y) == on ? '#' : '.';
      rows += '\n';
    }
    return rows;
  }
  static std::string Shape(const uint8_t* rows) {
    std::string out;
    for (int y = 0; y < 16; ++y) {
      // Bit 7 is the leftmost pixel: 0x81 gives "#......#".
      for (int x = 0; x < 8; ++x) out += (rows[y] & (0x80 >> x)) ? '#' : '.';
      out += '\n';
    }
    return out;
  }
  pc::VirtualPc local_pc;
  Image image;
};

TEST_F(VgaRenderTest, TextCellShowsItsCharacterInItsColours) {
  local_pc.text[2][3] = pc::TextCell{'A', 0x1E};  // yellow on blue
  local_pc.cursor.start_line = 0x20;          // hidden
  RenderText(local_pc, BlinkPhase{}, image);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  EXPECT_EQ(Cell(3, 2, kYellowPx), Shape(&pc::kFont8x16['A' * 16]));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      // Cell writes '.' for whatever is not yellow, so only this check proves that the rest of the
      // cell is blue.
      const uint32_t p = At(3 * 8 + x, 2 * 16 + y);
      EXPECT_TRUE(p == kYellowPx || p == kBluePx);
    }
  EXPECT_EQ(At(0, 0), kBlackPx);  // a blank cell in grey on black
  EXPECT_EQ(At(639, 399), kBlackPx);
}

TEST_F(VgaRenderTest, FontHasAShapeForEveryPrintableCharacter) {
  for (int code = '!'; code <= '~'; ++code) {
    int lit = 0;
    for (int y = 0; y < 16; ++y) lit += __builtin_popcount(pc::kFont8x16[code * 16 + y]);
    EXPECT_GT(lit, 0) << "code " << code << ": no font was found at build time (Debian package console-setup-linux)";
  }
  // The box-drawing line and the full block of code page 437.
  int full_rows = 0;
  for (int y = 0; y < 16; ++y) full_rows += pc::kFont8x16[196 * 16 + y] == 0xFF;
  EXPECT_GE(full_rows, 1);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(pc::kFont8x16[219 * 16 + y], 0xFF);
}

TEST_F(VgaRenderTest, LoadedGlyphTableReplacesTheFontForItsCodesOnly) {
  for (int y = 0; y < 16; ++y) local_pc.glyphs[(130 - pc::kGlyphFirst) * 16 + y] = static_cast<uint8_t>(y % 2 ? 0xAA : 0x55);
  for (int y = 0; y < 16; ++y) local_pc.glyphs[(235 - pc::kGlyphFirst) * 16 + y] = 0x81;
  // 130 lies inside the table, 235 is its last code, 236 the first one past it and 65 lies below
  // it. The shapes are compared by address, which tells the font from the table even where their
  // bytes agree.
  for (int code : {130, 235, 236, 65}) {
    SCOPED_TRACE(code);
    local_pc.glyphs_loaded = false;
    EXPECT_EQ(CharacterShape(local_pc, static_cast<uint8_t>(code)), &pc::kFont8x16[code * 16]);
    local_pc.glyphs_loaded = true;
    const bool in_table = code >= 128 && code <= 235;
    EXPECT_EQ(CharacterShape(local_pc, static_cast<uint8_t>(code)) == &pc::kFont8x16[code * 16], !in_table);
  }
  local_pc.text[0][0] = pc::TextCell{130, 0x0F};
  local_pc.cursor.start_line = 0x20;
  RenderText(local_pc, BlinkPhase{}, image);
  EXPECT_EQ(Cell(0, 0, kWhitePx), Shape(&local_pc.glyphs[(130 - pc::kGlyphFirst) * 16]));
}

TEST_F(VgaRenderTest, BlinkBitBlinksTheForegroundOrBrightensTheBackground) {
  local_pc.text[0][0] = pc::TextCell{0xDB, 0x8F};  // full block, white, bit 7 set
  local_pc.cursor.start_line = 0x20;
  RenderText(local_pc, BlinkPhase{true, true}, image);
  EXPECT_EQ(At(4, 8), kWhitePx);
  RenderText(local_pc, BlinkPhase{false, true}, image);
  EXPECT_EQ(At(4, 8), kBlackPx);  // background: bits 4-6 only
  EXPECT_TRUE(TextChangesWithTime(local_pc));

  // With blinking off, bit 7 joins bits 4 to 6, so 0x8F now has background 8 instead of 0. The
  // space leaves only background to see, and it must be the same in both phases.
  local_pc.blink_enabled = false;
  local_pc.text[0][0] = pc::TextCell{' ', 0x8F};
  for (bool shown : {true, false}) {
    RenderText(local_pc, BlinkPhase{shown, true}, image);
    EXPECT_EQ(At(4, 8), kDarkGreyPx);  // colour 8 behind
  }
  EXPECT_FALSE(TextChangesWithTime(local_pc));
}

TEST_F(VgaRenderTest, CursorFillsItsScanLinesInTheCellsForeground) {
  local_pc.text[10][20] = pc::TextCell{' ', 0x07};
  local_pc.cursor.row = 10;
  local_pc.cursor.column = 20;
  struct Case {
    uint8_t start, end;
    int first, last;  // lit scan lines, none when last < first
  };
  for (const Case c : {Case{6, 7, 12, 15}, Case{0, 7, 0, 15}, Case{13, 14, 13, 14}, Case{0, 15, 0, 15},
                       Case{0x26, 7, 0, -1}, Case{7, 6, 0, -1}}) {
    SCOPED_TRACE(::testing::Message() << int(c.start) << "-" << int(c.end));
    local_pc.cursor.start_line = c.start;
    local_pc.cursor.end_line = c.end;
    RenderText(local_pc, BlinkPhase{true, true}, image);
    for (int y = 0; y < 16; ++y)
      EXPECT_EQ(At(20 * 8 + 3, 10 * 16 + y), y >= c.first && y <= c.last ? kGreyPx : kBlackPx) << y;
    RenderText(local_pc, BlinkPhase{true, false}, image);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(At(20 * 8 + 3, 10 * 16 + y), kBlackPx);
  }
}

TEST_F(VgaRenderTest, BlinkPhasesFollowTheRefreshCount) {
  EXPECT_TRUE(PhaseAt(0).characters_shown);
  EXPECT_TRUE(PhaseAt(0).cursor_shown);
  EXPECT_FALSE(PhaseAt(kCursorHalfPeriodMs).cursor_shown);
  EXPECT_TRUE(PhaseAt(kCursorHalfPeriodMs).characters_shown);
  EXPECT_FALSE(PhaseAt(kBlinkHalfPeriodMs).characters_shown);
  EXPECT_TRUE(PhaseAt(2 * kBlinkHalfPeriodMs).characters_shown);
  // 16 * 1000 / 70 is 228.57, cut to whole milliseconds.
  EXPECT_EQ(kBlinkHalfPeriodMs, 228);  // 16 frames at 70 Hz
}

TEST_F(VgaRenderTest, GraphicsPixelsGoThroughPaletteRegistersAndDac) {
  local_pc.mode = pc::VideoMode::Graphics640x480;
  local_pc.frame[0] = 5;
  local_pc.frame[479 * 640 + 639] = 15;
  local_pc.frame[1000] = 0x1C;  // only the low four bits count
  local_pc.palette_registers[5] = 40;
  local_pc.dac[40] = pc::DacEntry{63, 21, 0};
  local_pc.dac[63] = pc::DacEntry{42, 42, 42};  // a fade on its way down
  Render(local_pc, BlinkPhase{}, image);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  // Pixel 5 goes through register 5 to DAC entry 40, whose 6-bit levels widen to 8 bits: 63
  // becomes 255, 21 becomes 85 (0x55) and 0 stays 0. Pixel 15 reaches entry 63 through its default
  // register, where 42 becomes 170 (0xAA).
  EXPECT_EQ(At(0, 0), 0xFFFF5500u);
  EXPECT_EQ(At(639, 479), 0xFFAAAAAAu);
  EXPECT_EQ(At(1000 % 640, 1000 / 640), 0xFFFF5555u);  // light red
  EXPECT_EQ(At(1, 0), kBlackPx);
}

}  // namespace
}  // namespace frontend::picture
