#pragma once
// --snap: the screen written to a folder, numbered in order: NNNN.txt in
// text mode (25 rows of UTF-8, then the same rows as attribute bytes in
// hex), NNNN.png in graphics mode (640 x 480, the displayed colours).
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

// Where a front-end's snaps go and how many it has written.
struct Snaps {
  std::string directory;      // empty: no snaps
  int counter = 0;            // the number of the last one written
  bool failure_told = false;  // a snap that could not be written was told
};

// Starts the numbering again in the directory, made if it is missing.
void SetSnapDirectory(Snaps& snaps, const std::string& directory);
// Writes the screen as it is now where a directory is set. A snap that
// cannot be written is told on standard error, once.
void TakeSnap(Snaps& snaps);

// The text screen as 25 UTF-8 rows, code page 437 (and the program's glyph
// stand-ins where its own shapes are loaded).
std::vector<std::string> TextRowsUtf8();
// A PNG of the graphics frame in its displayed colours.
std::vector<uint8_t> FramePng();

}  // namespace frontend
