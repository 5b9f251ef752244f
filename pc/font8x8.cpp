#include "pc/font8x8.h"

#include <cstddef>

namespace pc {

const std::array<uint8_t, 8>& FontGlyph(uint8_t code) {
  static const std::array<uint8_t, 8> blank{};
  if (code < kFontFirst || code > kFontLast) return blank;
  return kFont8x8[static_cast<size_t>(code - kFontFirst)];
}

}  // namespace pc
