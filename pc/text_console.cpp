// The text console over the virtual PC's text screen. Positions inside are
// 0-based absolute cells; the interface speaks 1-based window positions.
#include "pc/text_console.h"

#include "host/clock.h"
#include "pc/display.h"
#include "pc/key_codes.h"
#include "pc/key_read_clock.h"
#include "pc/keyboard.h"
#include "pc/virtual_pc.h"
#include "pc/machine_clock.h"

namespace pc::con {

namespace {
ConsoleState& Console() { return machine.console; }

// Raises the generation number after a change to the cells, the cursor or its shape. Setting the
// attribute alone does not need it, as no cell changes.
void Touch() { ++machine.text_generation; }

void LineFeed() {
  // Window edges are 1-based, so bottom - 1 is the last row as a 0-based cell. There the text
  // moves up and the cursor keeps its row; the column stays in both cases.
  if (machine.cursor.row >= Console().window.bottom - 1) {
    ScrollUp();
  } else {
    ++machine.cursor.row;
  }
}

// Needs the cursor inside the screen, which WriteChar ensures by clamping first. The wrap comes as
// soon as the last column is filled, so a character in the window's bottom right cell scrolls the
// window at once.
void PutAtCursor(uint8_t character) {
  machine.text[machine.cursor.row][machine.cursor.column] = TextCell{character, Console().attribute};
  ++machine.cursor.column;
  if (machine.cursor.column > Console().window.right - 1) {
    machine.cursor.column = Console().window.left - 1;
    LineFeed();
  }
}

// Keeps the cursor inside the window after the window changes.
void ClampCursor() {
  if (machine.cursor.column < Console().window.left - 1 || machine.cursor.column > Console().window.right - 1 ||
      machine.cursor.row < Console().window.top - 1 || machine.cursor.row > Console().window.bottom - 1) {
    // Being outside in one direction is enough to send both coordinates to the top left corner,
    // not to the nearest edge.
    machine.cursor.column = Console().window.left - 1;
    machine.cursor.row = Console().window.top - 1;
    Touch();
  }
}
}  // namespace

void Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kTextColumns || bottom > kTextRows || left > right || top > bottom)
    return;
  Console().window = WindowRect{left, top, right, bottom};
  machine.cursor.column = left - 1;
  machine.cursor.row = top - 1;
  Touch();
}

WindowRect CurrentWindow() { return Console().window; }

void SetTextMode() {
  ResetVideoToTextMode();
  Console().window = WindowRect{};
  Console().attribute = LightGrey;
  SetCursorShape(0x0607);
}

void GotoXY(int column, int row) {
  // Both positions are 1-based, so 1 comes off twice: in a window with left 11, column 5 is cell
  // 11 - 1 + 5 - 1 = 14.
  const int x = Console().window.left - 1 + column - 1;
  const int y = Console().window.top - 1 + row - 1;
  if (column < 1 || row < 1 || x > Console().window.right - 1 || y > Console().window.bottom - 1) return;
  machine.cursor.column = x;
  machine.cursor.row = y;
  Touch();
}

// Clamping first keeps the result within the window, but it means that asking for the position can
// move the cursor.
int WhereX() { ClampCursor(); return machine.cursor.column - (Console().window.left - 1) + 1; }
int WhereY() { ClampCursor(); return machine.cursor.row - (Console().window.top - 1) + 1; }

uint8_t TextAttr() { return Console().attribute; }
void SetTextAttr(uint8_t value) { Console().attribute = value; }

void TextColor(uint8_t colour) {
  // Colour 20 on attribute 0x17 keeps the background 0x10, takes 4 as the foreground and sets the
  // blink bit, giving 0x94. A colour below 16 clears the blink bit.
  const uint8_t blink = colour >= 16 ? kBlinkBit : 0;
  Console().attribute = static_cast<uint8_t>((Console().attribute & 0x70) | (colour & 0x0F) | blink);
}

void TextBackground(uint8_t colour) {
  // The mask 0x8F keeps the blink bit and the foreground: background 1 on 0x87 gives 0x97.
  Console().attribute = static_cast<uint8_t>((Console().attribute & 0x8F) | ((colour & 0x07) << 4));
}

void ClrScr() {
  for (int y = Console().window.top - 1; y <= Console().window.bottom - 1; ++y)
    for (int x = Console().window.left - 1; x <= Console().window.right - 1; ++x)
      machine.text[y][x] = TextCell{' ', Console().attribute};
  machine.cursor.column = Console().window.left - 1;
  machine.cursor.row = Console().window.top - 1;
  Touch();
}

void ClrEol() {
  ClampCursor();
  for (int x = machine.cursor.column; x <= Console().window.right - 1; ++x)
    machine.text[machine.cursor.row][x] = TextCell{' ', Console().attribute};
  Touch();
}

void ScrollUp() {
  // Goes from the top down, so that each row is read before it is overwritten. In a window of one
  // row nothing is copied and the row is only blanked.
  for (int y = Console().window.top - 1; y < Console().window.bottom - 1; ++y)
    for (int x = Console().window.left - 1; x <= Console().window.right - 1; ++x)
      machine.text[y][x] = machine.text[y + 1][x];
  for (int x = Console().window.left - 1; x <= Console().window.right - 1; ++x)
    machine.text[Console().window.bottom - 1][x] = TextCell{' ', Console().attribute};
  Touch();
}

void WriteChar(uint8_t character) {
  ClampCursor();
  switch (character) {
    // Returns without Touch, since the bell changes neither a cell nor the cursor.
    case 7: Tone(1760, 50); return;
    case 8:
      // Stops at the window's left edge and does not go back to the row above.
      if (machine.cursor.column > Console().window.left - 1) --machine.cursor.column;
      break;
    case 10: LineFeed(); break;
    case 13: machine.cursor.column = Console().window.left - 1; break;
    default: PutAtCursor(character); break;
  }
  Touch();
}

void Write(std::string_view text) {
  for (char c : text) WriteChar(static_cast<uint8_t>(c));
}

void WriteLn(std::string_view text) {
  Write(text);
  WriteChar(13);
  WriteChar(10);
}

void WriteInt(int64_t value) { Write(std::to_string(value)); }

uint8_t ReadKey() {
  if (Console().pending_scan_code >= 0) {
    const auto scan_code = static_cast<uint8_t>(Console().pending_scan_code);
    Console().pending_scan_code = -1;
    return scan_code;
  }
  const uint8_t key = keyboard::TakeKey();
  // The scan code leaves the queue together with its 0 and is kept aside, so a flush between the
  // two calls cannot split the key. For Up the queue holds 0 and 72: this call returns 0 and the
  // next one 72.
  if (key == keys::kExtendedKey && !machine.keys.empty()) Console().pending_scan_code = keyboard::TakeKey();
  return key;
}
keys::Key ReadKeyPress() {
  keys::Key key{ReadKey(), 0};
  if (key.Extended()) key.scan = ReadKey();
  return key;
}
// A scan code held back counts as waiting even when the queue is empty.
bool KeyPressed() { return Console().pending_scan_code >= 0 || keyboard::KeyWaiting(); }
// Keys are dropped only when the program has worked for more than 500 ms since the last key read;
// a scan code held back stays.
void FlushTypeAhead() { keyboard::Flush(); }

std::string ReadLine(size_t max_length) {
  std::string line;
  for (;;) {
    const keys::Key press = ReadKeyPress();
    const uint8_t key = press.ascii;
    if (key == keys::kEnterKey) break;
    if (press.Extended()) continue;  // an extended key means nothing to a line
    if (key == keys::kBackspaceKey) {
      if (!line.empty()) {
        line.pop_back();
        // Backspace only moves the cursor, so the character is blanked with a space and the cursor
        // is brought back again.
        Write("\b \b");
      }
      continue;
    }
    // Other control codes, and characters beyond max_length, are dropped without echo; Enter and
    // Backspace were handled above, so they still work on a full line.
    if (key < 32 || line.size() >= max_length) continue;
    line.push_back(static_cast<char>(key));
    WriteChar(key);
  }
  WriteLn();
  return line;
}

void Delay(int ms) {
  // A front-end that waits for its input in real time would make the wait
  // real; the unseen and headless ones wait on the pause clock already.
  if (pc::clock::CurrentPauseClock() == host::clock::PauseClock::Virtual && display::Attached().RealTime()) {
    display::Present(false);
    keyboard::Pump(0);
    // Moves the virtual clock on by ms without sleeping.
    pc::clock::SleepMs(ms);
    return;
  }
  const int64_t deadline = pc::clock::MonotonicMs() + ms;
  display::Present(false);
  // Pump can come back early, for instance when a timed script key falls due, so each turn asks
  // only for the time left. With ms at 0 or below the loop does not run.
  for (int64_t now = pc::clock::MonotonicMs(); now < deadline; now = pc::clock::MonotonicMs())
    keyboard::Pump(static_cast<int>(deadline - now));
}

void CosmeticDelay(int ms) {
  // Lives to the end of the function, so the Delay below is not counted as work and keys typed
  // during it are not made stale by it.
  const key_read_clock::ShowingWait pacing;
  if (!display::Attached().RealTime()) {
    keyboard::Pump(0);
    return;
  }
  // The wait is there for the screen to be seen: on the virtual pause clock
  // no time passes in which the frame pacing would let it out, so it goes now.
  if (pc::clock::CurrentPauseClock() == host::clock::PauseClock::Virtual) display::Present(true);
  Delay(ms);
}

void Tone(int frequency_hz, int duration_ms) {
  // The tone is recorded even where the wait after it is skipped. Its duration is waited out as a
  // cosmetic delay.
  ++machine.speaker.tones;
  machine.speaker.last_frequency_hz = frequency_hz;
  machine.speaker.last_duration_ms = duration_ms;
  display::Tone(frequency_hz, duration_ms);
  CosmeticDelay(duration_ms);
}

void SetCursorShape(uint16_t shape) {
  machine.cursor.start_line = static_cast<uint8_t>(shape >> 8);
  machine.cursor.end_line = static_cast<uint8_t>(shape & 0xFF);
  Touch();
}

void PutCell(int column, int row, uint8_t character, uint8_t cell_attribute) {
  if (column < 1 || row < 1 || column > kTextColumns || row > kTextRows) return;
  machine.text[row - 1][column - 1] = TextCell{character, cell_attribute};
  Touch();
}

}  // namespace pc::con
