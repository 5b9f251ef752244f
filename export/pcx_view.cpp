/*
 * Takes the screen from the menu to a picture and back again once Enter is pressed.
 */
#include "export/pcx_view.h"

#include "console/text_utils.h"
#include "export/pcx_file.h"
#include "graph/palette.h"
#include "pc/text_console.h"

namespace exporter {

namespace con = pc::con;

void ViewPcxFile(const std::string& name) {
  graph::FadePalette(graph::BlackPalette, 30);
  con::Window(1, 14, 80, 25);
  con::ClrScr();
  ShowPcx(name);
  // Drops waiting keys first, so an earlier Enter cannot end the wait.
  console::FlushKeyboard();
  con::ReadLine();
  graph::FadePalette(graph::StartupPalette, 25);
  con::WriteLn();
  graph::RestoreTextScreen();
  console::DrawTitlePanel();
}

}  // namespace exporter
