#pragma once
// The 640 x 480 graphics frame drawn with character cells: each cell an
// upper-half block whose foreground is the upper and background the lower
// of two square dots, the dots fitted to the terminal's size at the frame's
// 4:3 shape. Each dot stands for a rectangle of pixels; it takes the colour
// seen most there apart from the frame's background, so a one-pixel line
// or the strokes of a letter still show at a tenth of the size.
#include "frontend/terminal_screen.h"

namespace frontend::terminal {

struct BlockLayout {
  int origin_column = 0;   // 0-based place on the terminal
  int origin_row = 0;
  int columns = 0;         // cells
  int rows = 0;
  int dots_across = 0;     // columns, one dot a cell
  int dots_down = 0;       // at most 2 x rows, two dots a cell
};
BlockLayout FitBlocks(int terminal_columns, int terminal_rows);

// The virtual PC's frame as cells, through the displayed colours.
void BuildBlockGrid(int terminal_columns, int terminal_rows, Grid& grid);

// The colour number standing for the pixels [x0, x1) x [y0, y1) of the
// frame, against the frame's background colour number.
uint8_t RepresentativeColour(const uint8_t* frame, int x0, int x1, int y0, int y1, uint8_t background);

}  // namespace frontend::terminal
