#include "console/text_utils.h"
#include "pc/key_codes.h"
#include "pc/text_console.h"

namespace con = pc::con;
namespace keys = pc::keys;

namespace console {

// The answer stands right after the caller's prompt; a wrong key is shown
// there until the next one replaces it. An extended key is no answer: its
// scan code may be a letter's (Shift-F6's is 'Y'), so it is passed over.
uint8_t AskYesNo() {
  uint8_t key = 0;
  do {
    const keys::Key press = con::ReadKeyPress();
    if (press.Extended()) continue;
    key = UpperKey(press.ascii);
    if (key >= 32) {
      con::WriteChar(key);
      con::Write("\b");
    }
    if (key == keys::kEscKey) con::WriteLn("User abort!");
  } while (key != keys::kEscKey && key != 'N' && key != 'Y');
  return key;
}

}  // namespace console
