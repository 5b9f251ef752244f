#pragma once
// The program's icon: the window shows it, and the build writes it as the
// desktop's icon file (tools/make_icon).
#include <array>
#include <cstdint>
#include <string>

namespace frontend::picture {

constexpr int kIconSize = 32;  // pixels a side

// Row by row from the top, each pixel 0xAARRGGBB (alpha 0: see-through).
using Icon = std::array<uint32_t, kIconSize * kIconSize>;
Icon IconPixels();

// The same pixels as an SVG file, a square of 256 that scales sharply.
std::string IconSvg();

}  // namespace frontend::picture
