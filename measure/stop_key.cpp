/*
 * Drops waiting keys until Esc turns up; once it has, later calls read no more keys.
 */
#include "measure/stop_key.h"

#include "pc/key_codes.h"
#include "pc/text_console.h"

namespace measure {

bool StopKey::EscPressed() {
  namespace con = pc::con;
  while (!asked_ && con::KeyPressed()) {
    if (con::ReadKeyPress().ascii == pc::keys::kEscKey) asked_ = true;
  }
  return asked_;
}

}  // namespace measure
