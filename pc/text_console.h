#pragma once
// The text console the program writes through, over the virtual PC's text
// screen: a text window (1-based columns and rows relative to it), a current
// attribute, writing with the PC console's handling of control characters,
// keys read one at a time without echo, a line editor, delays and tones.
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/console_state.h"
#include "pc/key_codes.h"

namespace pc::con {

// The 16 standard text colours.
enum Colour : uint8_t {
  Black, Blue, Green, Cyan, Red, Magenta, Brown, LightGrey,
  DarkGrey, LightBlue, LightGreen, LightCyan, LightRed, LightMagenta, Yellow, White
};
constexpr uint8_t kBlinkBit = 0x80;

// Window corners, 1-based absolute screen columns and rows. A call whose
// corners lie outside the screen or are out of order is ignored.
void Window(int left, int top, int right, int bottom);
WindowRect CurrentWindow();

// What setting the text mode does to the console: the whole screen as the
// window, light grey on black, the screen cleared, the cursor at the top.
void SetTextMode();

// Cursor relative to the window; a position outside the window is ignored.
void GotoXY(int column, int row);
int WhereX();
int WhereY();

uint8_t TextAttr();
void SetTextAttr(uint8_t attribute);
void TextColor(uint8_t colour);       // low 4 bits, plus the blink bit if 16 or more
void TextBackground(uint8_t colour);  // bits 4 to 6

void ClrScr();   // clears the window with the current attribute, cursor to 1,1
void ClrEol();   // clears from the cursor to the window's right edge

// Writes with carriage return (13: to the window's left edge), line feed
// (10: a row down, scrolling the window at its bottom), backspace (8: a
// column left, no erasing) and bell (7: the beep) handled as the PC console
// does; every other code is a character cell. Writing past the right edge
// wraps to the next row.
void Write(std::string_view text);
void WriteChar(uint8_t character);
void WriteLn(std::string_view text = {});
void WriteInt(int64_t value);

// Scrolls the window's rows up by one, the new bottom row blank.
void ScrollUp();

// Keyboard. ReadKey waits for a key and returns its next code (an extended
// key gives 0, then its scan code on the next call). KeyPressed tests for a
// waiting key without waiting. FlushTypeAhead discards every key typed and
// not yet read.
uint8_t ReadKey();
// Waits for a key and reads it whole: an extended key with its scan code.
keys::Key ReadKeyPress();
bool KeyPressed();
void FlushTypeAhead();

// Reads a line with echo; Backspace erases; Enter ends it (not stored).
std::string ReadLine(size_t max_length = 255);

// Real-time wait, as a timed measurement pause needs; the keys that come
// meanwhile are taken. On the virtual pause clock it takes no time in any
// front-end: a terminal's or a window's keys already there are taken and
// the clock moves on.
void Delay(int ms);
// A wait that only paces what a person sees (fades, the farewell screen,
// pauses on a finished screen); headless runs skip it.
void CosmeticDelay(int ms);

// Speaker: a tone of the frequency for the duration, then silence.
void Tone(int frequency_hz, int duration_ms);

// Cursor shape through the video BIOS value (start line in the high byte,
// bit 0x20 of it hiding the cursor; end line in the low byte).
void SetCursorShape(uint16_t shape);

// Writes a cell directly (1-based absolute column and row), without moving
// the cursor or looking at the window.
void PutCell(int column, int row, uint8_t character, uint8_t attribute);

}  // namespace pc::con
