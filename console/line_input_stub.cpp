// Temporary: the setup's line editor (console/line_input.cpp) replaces this
// file; delete it when that lands. Reads a line of at most max_length
// characters, file-name characters only when asked, without the counter.
#include "console/text_utils.h"
#include "platform/text_console.h"

namespace console {

void LineInput(uint16_t max_length, bool, bool names_only, std::string& text) {
  namespace con = platform::con;
  for (;;) {
    FlushKeyboard();
    const uint8_t key = con::ReadKey();
    if (key == 13) return;
    if (key == 0) {
      con::ReadKey();
      continue;
    }
    if (key == 8) {
      if (!text.empty()) {
        text.pop_back();
        con::Write("\b \b");
      }
      continue;
    }
    const bool name_character = key == '-' || key == '_' || (key >= '0' && key <= '9') ||
                                (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z');
    if (key < 32 || (names_only && !name_character) || text.size() >= max_length) continue;
    text += static_cast<char>(key);
    con::WriteChar(key);
  }
}

}  // namespace console
