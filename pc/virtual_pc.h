#pragma once
// The virtual PC: everything the program draws into and reads keys from.
// One global record, as the hardware of a PC is one machine; the state of
// the console, graphics and keyboard layers over it is part of it. The
// program's logic writes cells, pixels and colour registers here; a
// front-end shows them to a person and feeds keys into the key queue.
// Nothing in here knows which front-end runs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "pc/console_state.h"
#include "pc/dos_answers.h"
#include "pc/machine_clock_state.h"
#include "pc/graphics_state.h"
#include "pc/key_script.h"

namespace pc {

class Display;

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kGraphicsWidth = 640;
constexpr int kGraphicsHeight = 480;
constexpr int kGlyphFirst = 128;   // the program's own character shapes
constexpr int kGlyphCount = 108;   // codes 128 to 235
constexpr int kGlyphBytes = 16;    // 8 x 16 cells, one byte per pixel row

struct TextCell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
};

enum class VideoMode : uint8_t { Text80x25, Graphics640x480 };

struct Cursor {
  int column = 0;                // 0-based, absolute screen position
  int row = 0;
  uint8_t start_line = 6;        // cursor shape, as the video BIOS keeps it
  uint8_t end_line = 7;
  bool Visible() const { return (start_line & 0x20) == 0 && start_line <= end_line; }
};

struct DacEntry {
  uint8_t red = 0;               // 6-bit values, 0 to 63
  uint8_t green = 0;
  uint8_t blue = 0;
};

// The --keys script as it is typed: its keys, the next one to type, and
// when the last one was typed (a timed key's wait runs from there).
struct KeyScriptState {
  std::vector<keys::ScriptKey> keys{};
  size_t next_key = 0;
  int64_t last_typed_ms = 0;
};

// How long the program has worked on its own since it last read a key: when
// it read it, and how much of the time since went on waits that only show
// or sound something (drawing, fades, beeps, pacing), which is no work of
// its own. Nested waits count once, the outermost.
struct KeyReadClock {
  int64_t last_read_ms = 0;
  int64_t showing_ms = 0;
  int showing_depth = 0;
  int64_t open_wait_start_ms = 0;  // when the outermost wait going on began
};

// The progress of a long run as one line of text, beside the screen: the
// front-ends show it in the terminal's or the window's title, or on a
// headless run's standard error. The program sets it (SetProgress); the
// front-ends only read it, so the measurement never calls a front-end.
struct ProgressLine {
  std::string text;         // empty when no run is going
  uint64_t generation = 0;  // one more at every change
};

struct VirtualPc {
  VideoMode mode = VideoMode::Text80x25;
  std::array<std::array<TextCell, kTextColumns>, kTextRows> text{};
  Cursor cursor{};
  // How many of the text screen's rows the display shows: fewer on a short
  // terminal, which leaves out the rows that hold nothing. A screen that
  // pages text fits its pages to it.
  int text_rows_shown = kTextRows;
  bool blink_enabled = true;     // attribute bit 7 blinks rather than brightens
  // The user character shapes of codes 128 to 235, loaded by the program's
  // text-screen restore; until then the display's own shapes show.
  bool glyphs_loaded = false;
  std::array<uint8_t, kGlyphCount * kGlyphBytes> glyphs{};

  // 640 x 480 graphics plane: one colour number (0 to 15) per pixel.
  std::array<uint8_t, kGraphicsWidth * kGraphicsHeight> frame{};

  // The attribute controller's palette registers pick a colour register of
  // the DAC for each of the 16 colour numbers.
  std::array<uint8_t, 16> palette_registers{};
  std::array<DacEntry, 256> dac{};

  // The speaker: every tone sounded, counted, and the last one's pitch.
  struct Speaker {
    uint64_t tones = 0;
    int last_frequency_hz = 0;
    int last_duration_ms = 0;
  } speaker{};

  // The keyboard's type-ahead: PC codes, an extended key being a 0 and then
  // its scan code.
  std::deque<uint8_t> keys{};
  // How many codes at the front of keys came from a paste (or were typed
  // before one): the line editor types them instead of flushing them.
  size_t paste_keys = 0;
  KeyReadClock key_read_clock{};

  // Bumped whenever something visible changes, so front-ends redraw only
  // what is new.
  uint64_t text_generation = 0;
  uint64_t frame_generation = 0;
  uint64_t palette_generation = 0;

  // The layers the program draws and types through keep their settings
  // here too, so the whole machine is this one record.
  con::ConsoleState console{};
  gfx::GraphicsState graphics{};
  KeyScriptState key_script{};
  ProgressLine progress{};
  DosAnswers dos{};
  // The timer chip's counts, the date and the clock waits pass on, as a
  // test may replace them (pc/machine_clock).
  MachineClock clock{};
  // What the first parallel port's printer is: --printer's destination (a
  // device, a file or "|COMMAND"); empty: the default device.
  std::string printer_port;
  // The display in front of the PC, which its owner attaches while it
  // lives (pc/display.h); nullptr: none.
  Display* display = nullptr;
};

extern VirtualPc machine;

// The VGA's power-on state: text mode, default palette registers and DAC
// colours (the 16 standard colours), cleared screen.
void ResetVideoToTextMode();
void ResetDacToDefaults();

// The displayed colour of a colour number (0 to 15) as 8-bit RGB, through the
// palette register and the DAC.
struct Rgb8 {
  uint8_t red = 0, green = 0, blue = 0;
};
Rgb8 DisplayedColour(int colour_number);
uint8_t SixBitTo8(uint8_t value);

// Changes from outside the PC go through these, which mark what changed so
// that the front-ends show it; reading the record needs no function.
void SetDacEntry(uint8_t index, DacEntry colour);
void SetPaletteRegister(uint8_t colour_number, uint8_t dac_index);
void LoadGlyphs(const std::array<uint8_t, kGlyphCount * kGlyphBytes>& shapes);
void ClearFrame();
// The frame, to be drawn into at once: it is marked as changed now.
uint8_t* FrameToDraw();
// The progress line's new text (empty: no run is going); a change bumps its
// generation.
void SetProgress(std::string_view text);
// The printer on the first parallel port, chosen once at start.
void ConnectPrinter(const std::string& destination);

}  // namespace pc
