#pragma once
// Tonmap: overwrites the 16-colour palette of a PCX picture saved by
// Ratebox, in place, with black and white (for printing by other software)
// or with the standard colours again. Nothing else in the file changes.
#include <cstdio>
#include <iosfwd>
#include <string>
#include <vector>

namespace tonmap {

// Where the program talks: text out in the PC's text colours when colour
// is on (a terminal), plain text otherwise; answers read a line at a time.
struct Console {
  std::ostream& out;
  std::istream& in;
  bool colour = false;      // write the colours as terminal escapes
  bool echo_answers = false;  // write each answer read (input is no terminal)
};

// Runs the program with its command-line arguments (without the program's
// own name) and answers the exit code.
int RunTonmap(const std::vector<std::string>& arguments, Console& console);

// The outcome of putting a palette into a file.
enum class PaletteWrite {
  Changed,
  NotFound,
  OpenFailed,
  TooShort,     // fewer than 64 bytes: left as it was
  NotPcx,       // no PCX header (maker's byte, version): left as it was
  NotAFile,     // a pipe, a device: not opened for writing
  WriteFailed,  // the old palette bytes were put back
  Damaged,      // the write failed and the old bytes could not be put back
  CloseFailed,
};
PaletteWrite WritePalette(const std::string& path, const unsigned char* palette);
// The same on a file open for reading and writing, which stays open.
PaletteWrite WritePaletteTo(std::FILE* file, const unsigned char* palette);

// The file whose name matches name without regard to case, or name itself.
std::string MatchFileName(const std::string& name);

}  // namespace tonmap
