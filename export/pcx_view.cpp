#include "export/pcx_view.h"

#include "console/text_utils.h"
#include "export/pcx_file.h"
#include "graph/palette.h"
#include "platform/text_console.h"

namespace exporter {

namespace con = platform::con;

void ViewPcxFile(const std::string& name) {
  graph::FadePalette(graph::BlackPalette, 30);
  con::Window(1, 14, 80, 25);
  con::ClrScr();
  ShowPcx(name);
  console::FlushKeyboard();
  con::ReadLine();
  graph::FadePalette(graph::StartupPalette, 25);
  con::WriteLn();
  graph::RestoreTextScreen();
  console::DrawTitlePanel();
}

std::string AskPcxFileName() {
  con::Write("Name of the PCX file to view: ");
  std::string name;
  console::LineInput(79, false, false, name);
  con::WriteLn();
  const size_t last_slash = name.find_last_of('/');
  const size_t name_start = last_slash == std::string::npos ? 0 : last_slash + 1;
  if (!name.empty() && name.find('.', name_start) == std::string::npos) name += ".pcx";
  return name;
}

}  // namespace exporter
