// Showing a PCX file: its palette loaded into the display's colours when the
// file carries one, its image drawn into the graphics frame.
#include "graph/pcx_screen.h"

#include <cstdint>

#include "export/pcx_file.h"
#include "graph/graph_screen.h"
#include "graph/palette.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"

namespace graph {

namespace {

// Colour i shows DAC entry i, which takes the file's 8-bit values as 6-bit
// ones; the DAC entries above 15 are black.
void LoadPcxPalette(const exporter::PcxPalette& palette) {
  for (uint8_t i = 0; i < 16; ++i) pc::SetPaletteRegister(i, i);
  for (uint8_t i = 0; i < 16; ++i) {
    pc::SetDacEntry(i, pc::DacEntry{static_cast<uint8_t>(palette[3 * i] >> 2),
                                    static_cast<uint8_t>(palette[3 * i + 1] >> 2),
                                    static_cast<uint8_t>(palette[3 * i + 2] >> 2)});
  }
  for (uint8_t i = 16; i < 255; ++i) pc::SetDacEntry(i, pc::DacEntry{});
}

}  // namespace

exporter::ExportFailure ShowPcx(const Palettes& palettes, const std::string& name) {
  exporter::PcxToShow picture;
  if (exporter::ExportFailure failure = exporter::OpenPcxToShow(name, picture); exporter::Failed(failure)) {
    return failure;
  }
  // The program runs only where graphics can start (it checks at start-up).
  EnterGraphics(palettes);
  if (picture.header.version == exporter::kPcxVersionWithPalette) {
    LoadPcxPalette(exporter::PcxDisplayPalette(picture.header));
  }
  if (picture.kind == exporter::PcxKind::Vga) {
    exporter::ExportFailure failure = exporter::DrawPcxToShow(picture, pc::FrameToDraw());
    if (exporter::Failed(failure)) return failure;
  } else {
    // Nothing of this kind is drawn: the line that says so is shown on the
    // text screen, in sight while the program waits for Enter.
    RestoreTextScreen();
    pc::con::WriteLn("Sorry... VGA only.");
  }
  return exporter::ClosePcxToShow(picture);
}

}  // namespace graph
