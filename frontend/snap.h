#pragma once
// --snap: the screen written to a folder, numbered in order: NNNN.txt in
// text mode (25 rows of UTF-8, then the same rows as attribute bytes in
// hex), NNNN.png in graphics mode (640 x 480, the displayed colours).
#include <string>
#include <vector>

namespace frontend::snap {

void SetDirectory(const std::string& directory);
bool Enabled();
// Writes the screen as it is now.
void Take();

// The text screen as 25 UTF-8 rows, code page 437 (and the program's glyph
// stand-ins where its own shapes are loaded).
std::vector<std::string> TextRowsUtf8();
// A PNG of the graphics frame in its displayed colours.
std::vector<uint8_t> FramePng();

}  // namespace frontend::snap
