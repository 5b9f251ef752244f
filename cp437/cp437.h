#pragma once
// Code page 437 as Unicode, for every front-end that shows the text screen
// with the host's fonts (terminal, snaps).
#include <cstdint>
#include <string>

namespace cp437 {

// The UTF-8 text of a character cell's code. While the program's own shapes
// are loaded, codes 128 to 175 and 224 to 235 are its pictures and
// animation frames, shown as characters of similar shape.
const char* Cp437ToUtf8(uint8_t code, bool program_glyphs_loaded);

}  // namespace cp437
