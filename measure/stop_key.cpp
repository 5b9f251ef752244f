#include "measure/stop_key.h"

#include "pc/key_codes.h"
#include "pc/text_console.h"

namespace measure {

namespace {
bool stop_asked = false;
}  // namespace

bool EscPressed() {
  namespace con = pc::con;
  while (!stop_asked && con::KeyPressed()) {
    if (con::ReadKeyPress().ascii == pc::keys::kEscKey) stop_asked = true;
  }
  return stop_asked;
}

bool StopAsked() { return stop_asked; }
void ClearStop() { stop_asked = false; }

}  // namespace measure
