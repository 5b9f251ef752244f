#pragma once
// The three stored pictures, drawn once when first asked for.
//   MakerPanel       463 x 184  the program's name, version and what it does
//   FormulaPicture1  549 x 122  the line of best fit and the average from it
//   FormulaPicture2  608 x 153  a sketch of curve, line and mark; the slope
#include "pc/graphics.h"

namespace data {

const pc::gfx::Picture& MakerPanel();
const pc::gfx::Picture& FormulaPicture1();
const pc::gfx::Picture& FormulaPicture2();

}  // namespace data
