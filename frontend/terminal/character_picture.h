#pragma once
// The 640 x 480 graphics frame drawn with character cells, made for line
// drawings: every cell holds a Braille character of 2 x 4 dots, each dot on
// when a pixel of its rectangle differs from the frame's background; the
// texts the graphics layer drew (and the stored pictures' texts) are written
// as characters at their nearest cells instead of as dots, in the order
// they stand top to bottom however few the rows. A label (a legend row)
// keeps every cell of its text over the curves; a letter of another text
// that a curve drawn over it crosses leaves its cell to the curve's dots. A cell has one colour: the rarest colour among
// its dots wins, so a curve shows over the grid it crosses. The commonest
// line colour (the grid, the axes, the frames) is drawn dim and thinned: its
// dots are taken only where its pixels cross a dot's middle row or column,
// so a dotted line stays dotted. A cell of a filled area (a colour that
// covers much of the frame) whose eight dots are all on is a full block.
#include <cstdint>
#include <memory>

#include "frontend/terminal/screen.h"

namespace frontend::terminal {

// The cells the picture covers: every row, and as many columns as keep its
// shape near 4:3, never fewer than the text screen's 80 (so that a line of
// text of the frame fits its width), centred.
struct PictureLayout {
  int origin_column = 0;
  int origin_row = 0;
  int columns = 0;
  int rows = 0;
};
PictureLayout FitPicture(int terminal_columns, int terminal_rows);

// The Braille character with the dots of bits (bit 0 the top left dot, bits
// 0-2 and 6 the left column downward, 3-5 and 7 the right column).
const char* BrailleGlyph(uint8_t bits);

// Draws the machine's frame and the texts of its display list as cells,
// through the displayed colours. What it reads a frame into is kept from
// frame to frame, so that a frame is drawn without taking memory.
class CharacterPicture {
 public:
  CharacterPicture();
  ~CharacterPicture();
  CharacterPicture(CharacterPicture&&) noexcept;
  CharacterPicture& operator=(CharacterPicture&&) noexcept;

  void Build(const pc::VirtualPc& machine, int terminal_columns, int terminal_rows, Grid& grid);

 private:
  struct Scratch;
  std::unique_ptr<Scratch> scratch_;
};

}  // namespace frontend::terminal
