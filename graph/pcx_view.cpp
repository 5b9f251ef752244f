#include "graph/pcx_view.h"

#include "console/text_utils.h"
#include "graph/palette.h"
#include "graph/pcx_screen.h"
#include "pc/key_codes.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"

namespace graph {

namespace con = pc::con;
namespace keys = pc::keys;

namespace {
// The picture stays until Enter or Esc; any other key (an extended one
// whole) does nothing.
void WaitForEnterOrEsc() {
  for (;;) {
    const keys::Key press = con::ReadKeyPress();
    if (press.ascii == keys::kEnterKey || press.ascii == keys::kEscKey) return;
  }
}
}  // namespace

exporter::ExportFailure ViewPcxFile(const Palettes& palettes, const std::string& name) {
  FadePalette(palettes.black, 30);
  con::Window(1, 14, pc::kTextColumns, pc::kTextRows);
  con::ClrScr();
  if (exporter::ExportFailure failure = ShowPcx(palettes, name); exporter::Failed(failure)) return failure;
  console::FlushKeyboard();
  WaitForEnterOrEsc();
  FadePalette(palettes.startup, 25);
  con::WriteLn();
  RestoreTextScreen();
  console::DrawTitlePanel();
  return {};
}

}  // namespace graph
