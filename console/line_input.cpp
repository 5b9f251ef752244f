// The one-line editor. With the count shown, the caller has written "("
// where the count goes, on the line below its prompt; the editor writes the
// rest of "(50 max)" there and types on the prompt line, two columns after
// a prompt of 20 characters. The count shows the characters still free.
// What is typed ends up in the log or a file name, so no control character
// and no extended key is ever taken into the text.
#include <string>

#include "console/text_utils.h"
#include "pc/key_codes.h"
#include "pc/keyboard.h"
#include "pc/text_console.h"

namespace con = pc::con;
namespace keys = pc::keys;

namespace console {
namespace {

constexpr uint8_t kCountAttribute = 0x5E;  // yellow on magenta

// A file name's characters: the dot too, so that a name keeps the extension
// its user typed.
bool NameCharacter(uint8_t key) {
  return key == '-' || key == '_' || key == '.' || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ||
         (key >= 'a' && key <= 'z');
}

void EraseLast(std::string& text) {
  text.pop_back();
  con::Write("\b \b");
}

void ShowCount(int column, int row, size_t free_characters) {
  const int x = con::WhereX();
  const int y = con::WhereY();
  con::GotoXY(column, row);
  con::SetTextAttr(kCountAttribute);
  con::Write("  ");
  con::GotoXY(column, row);
  std::string count = std::to_string(free_characters);
  if (count.size() < 2) count.insert(0, 2 - count.size(), ' ');
  con::Write(count);
  con::GotoXY(x, y);  // the count's colours stay set until the next key
}

}  // namespace

bool LineInput(uint16_t max_length, LineKind kind, std::string& text) {
  const bool show_count = kind == LineKind::CountedText;
  const bool names_only = kind == LineKind::Name;
  const std::string text_before = text;
  const int start_column = con::WhereX();
  const int start_row = con::WhereY();
  if (show_count) {
    con::TextColor(con::Yellow);
    con::WriteInt(max_length);
    con::TextColor(con::White);
    con::Write(" max)");
    con::GotoXY(con::WhereX() + 13, con::WhereY() - 1);
  }
  uint8_t key = 0;
  do {
    con::SetTextAttr(con::LightGrey);
    // Keys typed ahead after a stretch of the program's own work are
    // dropped, a paste's keys never.
    pc::keyboard::FlushKeepingPaste();
    const keys::Key press = con::ReadKeyPress();
    key = press.ascii;
    if (press.Extended()) {
      // an extended key means nothing to a line
    } else if (key == keys::kEscKey && !names_only) {
      text = text_before;
      return false;
    } else if (key == keys::kBackspaceKey) {
      if (!text.empty()) EraseLast(text);
    } else if (key != keys::kEnterKey) {
      if (names_only ? NameCharacter(key) : key >= ' ') {
        text.push_back(static_cast<char>(key));
        con::WriteChar(key);
      }
    }
    if (text.size() == static_cast<size_t>(max_length) + 1) EraseLast(text);
    if (show_count) ShowCount(start_column, start_row, max_length - text.size());
  } while (key != keys::kEnterKey);
  return true;
}

}  // namespace console
