/*
 * Answers 0 for every text, without looking at it.
 */
#include "platform/terminal_charset.h"

namespace platform::terminal {

uint8_t Cp437OfUtf8(std::string_view) { return 0; }

}  // namespace platform::terminal
