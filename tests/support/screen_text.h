#pragma once
// The virtual PC's text screen as the tests read it.
#include <string>

#include "pc/text_console.h"
#include "pc/virtual_pc.h"

namespace testsupport {

// Text mode, the whole screen as the window, light grey on black, cleared.
inline void ClearTextScreen() {
  pc::ResetVideoToTextMode();
  pc::con::Window(1, 1, pc::kTextColumns, pc::kTextRows);
  pc::con::SetTextAttr(0x07);
  pc::con::ClrScr();
}

// The characters of length cells from column, row (1-based, absolute).
inline std::string CellsAt(int column, int row, int length) {
  std::string text;
  for (int i = 0; i < length; ++i)
    text += static_cast<char>(pc::machine.text[row - 1][column - 1 + i].character);
  return text;
}

inline std::string RowText(int row) { return CellsAt(1, row, pc::kTextColumns); }

// The whole screen as one run of characters, so that a line that wrapped
// still reads whole.
inline std::string ScreenRun() {
  std::string run;
  for (int row = 1; row <= pc::kTextRows; ++row) run += RowText(row);
  return run;
}

// The screen row by row, each row ended by a newline, for a failure's
// message or a dump.
inline std::string ScreenText() {
  std::string text;
  for (int row = 1; row <= pc::kTextRows; ++row) text += RowText(row) + "\n";
  return text;
}

}  // namespace testsupport
