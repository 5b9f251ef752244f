/*
 * Unpacks stored screens straight into text cells, from a given top-left cell. The title panel is
 * drawn over what is there, while the exit screen first resets the window and clears it, then
 * parks the cursor.
 */
#include "console/packed_screen.h"

#include "console/text_utils.h"
#include "data/packed_screens.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"

namespace console {

void DrawPackedScreen(const uint8_t* packed, size_t packed_length, int column, int row) {
  // Refused before the subtraction below, which would wrap round in size_t. Column 3 of row 2
  // gives cell 80 + 2 = 82.
  if (column < 1 || row < 1) return;
  const size_t start = static_cast<size_t>(row - 1) * kScreenColumns + static_cast<size_t>(column - 1);
  constexpr size_t kScreenCells = static_cast<size_t>(pc::kTextColumns) * pc::kTextRows;
  UnpackCells(packed, packed_length, start, [](size_t offset, ScreenCell cell) {
    // Cells past the last row would lie outside the text memory.
    if (offset >= kScreenCells) return;
    pc::con::PutCell(static_cast<int>(offset % kScreenColumns) + 1,
                           static_cast<int>(offset / kScreenColumns) + 1, cell.character,
                           cell.attribute);
  });
}

void DrawTitlePanel() {
  DrawPackedScreen(data::kTitlePanel, data::kTitlePanelLength, 1, 1);
}

void DrawExitScreen() {
  pc::con::Window(1, 1, pc::kTextColumns, pc::kTextRows);
  pc::con::ClrScr();
  DrawPackedScreen(data::kExitScreen, data::kExitScreenLength, 1, 1);
  pc::con::GotoXY(1, 21);
}

}  // namespace console
