#pragma once
// The terminal as a grid of coloured character cells. A frame is built as
// the cells the terminal should show; only the cells that differ from what
// it shows already (the shadow grid) are written, as one string of escape
// codes inside the synchronised-update marks, so a slow link carries only
// what changed and the terminal never shows half a frame.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/virtual_pc.h"

namespace frontend::terminal {

enum class ColourDepth : uint8_t { Ansi16, TrueColour };
// 24-bit colour when COLORTERM says the terminal has it.
ColourDepth DepthOfColorterm(const char* colorterm);

struct Cell {
  const char* glyph = nullptr;  // UTF-8 text of one column; nullptr: not known
  pc::Rgb8 foreground{};
  pc::Rgb8 background{};
  bool blink = false;
};
bool operator==(const Cell& a, const Cell& b);

// A rectangle of cells placed on the terminal, 0-based.
struct Grid {
  int origin_column = 0;
  int origin_row = 0;
  int columns = 0;
  int rows = 0;
  std::vector<Cell> cells;  // row by row
};
void ShapeGrid(Grid& grid, int origin_column, int origin_row, int columns, int rows);
inline Cell& CellAt(Grid& grid, int column, int row) { return grid.cells[row * grid.columns + column]; }
inline const Cell& CellAt(const Grid& grid, int column, int row) { return grid.cells[row * grid.columns + column]; }

// Where each of the text screen's rows shows on a terminal of the rows (-1:
// not shown). With fewer than 25 rows, rows that hold nothing (blank in the
// screen's usual background) other than the cursor's are left out, the lowest
// first; where that is not enough the rows shown are those around the cursor
// that hold the most, the lower ones when it is a tie.
using RowMap = std::array<int, pc::kTextRows>;
RowMap MapTextRows(const pc::VirtualPc& machine, int terminal_rows);

// The virtual PC's text screen as shown, clipped to the terminal's size: characters
// through code page 437, colours through the palette registers and DAC,
// attribute bit 7 as blink (or as bright background when blinking is off),
// the rows as MapTextRows places them.
void BuildTextGrid(int terminal_columns, int terminal_rows, Grid& grid);

// Appends the escape codes that take the terminal from shadow to next and
// makes shadow equal next. A shadow of another shape or place is unknown:
// the screen is cleared and every cell drawn.
void AppendChanges(const Grid& next, Grid& shadow, ColourDepth depth, std::string& out);

// The marks around a frame. The cursor is hidden while the frame is drawn;
// EndFrame places and shows it when show_cursor.
// The code that sets the foreground (or background) colour, as near as the
// depth allows.
void AppendColour(bool background, pc::Rgb8 colour, ColourDepth depth, std::string& out);

void BeginFrame(std::string& out);
void EndFrame(bool show_cursor, int cursor_column, int cursor_row, std::string& out);

// The cursor's shape as the PC shows it, blinking: a block when it covers
// most of the cell's lines, else an underline.
enum class CursorShape : uint8_t { Unknown, Underline, Block };
CursorShape ShapeOfCursor(const pc::Cursor& cursor);
void AppendCursorShape(CursorShape shape, std::string& out);

// Moves the cursor to a 0-based place.
void AppendCursorTo(int column, int row, std::string& out);

// The 16-colour number (ANSI order, 8-15 bright) nearest to a colour.
int NearestAnsiColour(pc::Rgb8 colour);

}  // namespace frontend::terminal
