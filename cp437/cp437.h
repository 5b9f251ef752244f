#pragma once
// Code page 437, the PC's character set, as Unicode: for the front-ends that
// show the text screen with the host's fonts (terminal, snaps), for the
// characters typed there, for the packed screens' source text and for the
// build of the text-mode font.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// The Unicode character of a code, the control codes given their display
// shapes; 0 is NUL and 255 the no-break space.
char32_t Unicode(uint8_t code);

// The UTF-8 text of a character cell's code; NUL and the no-break space show
// as a plain space. While the program's own shapes are loaded, codes 128 to
// 175 and 224 to 235 are its pictures and animation frames, shown as
// characters of similar shape.
const char* Utf8(uint8_t code, bool program_glyphs_loaded);

// The code (1 to 255) of a Unicode character; -1 when the code page has none.
int CodeOfUnicode(char32_t code_point);

// The code (128 to 255) whose text, the program's shapes not loaded, is this
// one UTF-8 character; 0 when there is none. Typed characters are read this
// way: the lower codes would be control keys on the PC.
uint8_t UpperCodeOfUtf8(std::string_view utf8);

// The length in bytes of a UTF-8 character by its first byte: 1 for ASCII,
// 2 to 4 for a lead byte; 0 for a byte that begins no character (a
// continuation byte, or a lead that no character has).
size_t Utf8LengthOfLead(uint8_t lead);

// The length in bytes of the UTF-8 character the text begins with: 1 for
// ASCII; 0 for an empty text or a byte that begins no whole character.
size_t Utf8CharacterLength(std::string_view text);

// A UTF-8 text as the PC's codes: ASCII as it is, every other character as
// its code from 128 up, or missing when it has none there (or is no whole
// character). Texts from the host (the command line) are read this way.
std::string CodesOfUtf8Text(std::string_view utf8, char missing);

}  // namespace cp437
