/*
 * Formats numbers and times for display and passes small screen, sound and keyboard requests on to
 * pc::con. The formatters work on their argument alone. WriteAt borrows the console's window,
 * cursor and colour and puts them back.
 */
#include "console/text_utils.h"

#include <algorithm>

#include "host/disk.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"

namespace console {

std::string DriveLetters() { return host::disk::DriveLetters(); }

std::string NumberText(int64_t value) {
  const std::string digits = std::to_string(value);
  std::string text;
  const size_t first_digit = (!digits.empty() && digits[0] == '-') ? 1 : 0;
  for (size_t i = 0; i < digits.size(); ++i) {
    text += digits[i];
    const size_t from_right = digits.size() - 1 - i;
    // A comma goes in where a multiple of three digits remains. In -123456 the sign has six digits
    // to its right but gets no comma, because first_digit is 1.
    if (i >= first_digit && from_right > 0 && from_right % 3 == 0) text += ',';
  }
  return text;
}

std::string MinutesSecondsText(int64_t ms) {
  // Adding 999 before the division rounds up: 59,001 ms gives 60 seconds, shown as 1:00.
  const int64_t seconds = (std::max<int64_t>(ms, 0) + 999) / 1000;
  const std::string within_minute = std::to_string(seconds % 60);
  return std::to_string(seconds / 60) + ":" + (within_minute.size() < 2 ? "0" : "") + within_minute;
}

void Beep(int frequency_hz, int duration_ms) { pc::con::Tone(frequency_hz, duration_ms); }

void WriteAt(const std::string& text, uint8_t attribute, int column, int row) {
  namespace con = pc::con;
  const con::WindowRect window = con::CurrentWindow();
  const int x = con::WhereX(), y = con::WhereY();
  const uint8_t saved_attribute = con::TextAttr();
  con::Window(1, 1, pc::kTextColumns, pc::kTextRows);
  con::GotoXY(column, row);
  con::SetTextAttr(attribute);
  con::Write(text);
  con::SetTextAttr(saved_attribute);
  // The saved x and y were read under this window, so it comes back before the cursor does.
  con::Window(window.left, window.top, window.right, window.bottom);
  con::GotoXY(x, y);
}

void HideCursor() { pc::con::SetCursorShape(0x2607); }
void ShowCursor() { pc::con::SetCursorShape(0x0506); }
void FlushKeyboard() { pc::con::FlushTypeAhead(); }

uint8_t UpperKey(uint8_t key) { return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key; }

void WaitForEnter() {
  while (pc::con::ReadKeyPress().ascii != pc::keys::kEnterKey) {
  }
}

}  // namespace console
