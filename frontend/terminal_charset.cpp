/*
 * Finds a typed character's code page 437 code by searching a table of the upper half's UTF-8
 * texts, built once on first use.
 */
#include "frontend/terminal_charset.h"

#include <array>
#include <string>

#include "cp437/cp437.h"

namespace frontend::terminal {

namespace {

// The UTF-8 of codes 128 to 255, looked up backwards.
const std::array<std::string, 128>& UpperHalf() {
  static const std::array<std::string, 128> texts = [] {
    std::array<std::string, 128> t;
    for (int code = 128; code < 256; ++code) t[code - 128] = cp437::Cp437ToUtf8(static_cast<uint8_t>(code), false);
    return t;
  }();
  return texts;
}

}  // namespace

// The whole string must match; index 2 gives code 130. Matches start at 128, so 0 can mean none.
uint8_t Cp437OfUtf8(std::string_view utf8) {
  const auto& texts = UpperHalf();
  for (int i = 0; i < 128; ++i) {
    if (texts[i] == utf8) return static_cast<uint8_t>(128 + i);
  }
  return 0;
}

}  // namespace frontend::terminal
