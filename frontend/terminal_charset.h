#pragma once
// Characters typed at the terminal arrive as UTF-8; the program reads code
// page 437, as the PC keyboard gave it.
#include <cstdint>
#include <string_view>

namespace frontend::terminal {

// The code page 437 code (128 to 255) of one UTF-8 character; 0 when the
// code page has no such character.
uint8_t Cp437OfUtf8(std::string_view utf8);

}  // namespace frontend::terminal
