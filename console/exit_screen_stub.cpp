// Temporary: the packed exit screen replaces this file.
#include "console/text_utils.h"
#include "platform/text_console.h"

namespace console {

void DrawExitScreen() {
  platform::con::Window(1, 1, 80, 25);
  platform::con::ClrScr();
  platform::con::WriteLn("Ratebox v2.0 - Data Transfer Rate Test");
  platform::con::GotoXY(1, 21);
}

}  // namespace console
