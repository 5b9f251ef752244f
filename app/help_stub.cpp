// TEMPORARY stand-in for the help pages: one page in the setup's window,
// left with Enter. It goes when the help pages come.
#include "app/help_stub.h"

#include "console/text_utils.h"
#include "platform/text_console.h"

namespace con = platform::con;

namespace app {

void ShowHelpPages() {
  con::SetTextAttr(con::White);
  con::ClrScr();
  con::WriteLn();
  con::WriteLn("Command line:  Ratebox /[drive letter][Passes]:[Comment (NO spaces!)]");
  con::WriteLn("     example:  Ratebox /c9:MD-123_with_cache");
  con::WriteLn();
  con::WriteLn("The full help pages are not written yet.");
  con::WriteLn();
  con::Write("Press Enter to go on.");
  console::FlushKeyboard();
  while (con::ReadKey() != 13) {
  }
  con::SetTextAttr(con::LightGrey);
  con::ClrScr();
}

}  // namespace app
