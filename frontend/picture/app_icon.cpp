// The icon, drawn a pixel to a letter: a graph on the screen's blue with
// two rate curves that rise and level off, in the PC's colours.
#include "frontend/picture/app_icon.h"

#include <cstdio>
#include <string_view>

namespace frontend::picture {

namespace {
constexpr std::string_view kRows[kIconSize] = {
    ".dddddddddddddddddddddddddddddd.",
    "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
    "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
    "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
    "dbbbbgbbbbbbbbbbbbbbbbbbbbbbbbbd",
    "dbbbbgbbbbbbbbbbbbbbbbbbbbbbbbbd",
    "dbbbggbbb1bbb1bbb1bbbyyyyyyyybbd",
    "dbbbbgb1b1b1b1b1byyyyyb1b1b1bbbd",
    "dbbbbgbbb1bbb1byyybbb1bbb1bbbbbd",
    "dbbbbgbbbbbbbyyybbbbbbbbbbbbbbbd",
    "dbbbggbbb1bbyybbb1bbb1bbb1bbbbbd",
    "dbbbbgb1b1byy1b1b1b1b1b1b1b1bbbd",
    "dbbbbgbbb1byb1bbb1bbb1bbb1cccbbd",
    "dbbbbgbbbbyybbbbbbbccccccccbbbbd",
    "dbbbggbbb1ybb1bbccccb1bbb1bbbbbd",
    "dbbbbgb1byy1b1ccc1b1b1b1b1b1bbbd",
    "dbbbbgbbbybbbccbb1bbb1bbb1bbbbbd",
    "dbbbbgbbbybbccbbbbbbbbbbbbbbbbbd",
    "dbbbggbbyybcc1bbb1bbb1bbb1bbbbbd",
    "dbbbbgb1y1ccb1b1b1b1b1b1b1b1bbbd",
    "dbbbbgbbyccbb1bbb1bbb1bbb1bbbbbd",
    "dbbbbgbyycbbbbbbbbbbbbbbbbbbbbbd",
    "dbbbggbyc1bbb1bbb1bbb1bbb1bbbbbd",
    "dbbbbgbyc1b1b1b1b1b1b1b1b1b1bbbd",
    "dbbbbgbyb1bbb1bbb1bbb1bbb1bbbbbd",
    "dbbbbgyybbbbbbbbbbbbbbbbbbbbbbbd",
    "dbbbbggggggggggggggggggggggggbbd",
    "dbbbbbbbbgbbbgbbbgbbbgbbbgbbbbbd",
    "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
    "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
    "dbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbd",
    ".dddddddddddddddddddddddddddddd.",
};

// The letters' colours (0xAARRGGBB); "." is see-through.
uint32_t IconColour(char letter) {
  switch (letter) {
    case 'b': return 0xFF0000AA;  // blue
    case '1': return 0xFF5555FF;  // light blue
    case 'c': return 0xFF55FFFF;  // light cyan
    case 'y': return 0xFFFFFF55;  // yellow
    case 'g': return 0xFFAAAAAA;  // light grey
    case 'd': return 0xFF555555;  // dark grey
    default: return 0x00000000;
  }
}
}  // namespace

Icon IconPixels() {
  Icon pixels{};
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) pixels[static_cast<size_t>(y * kIconSize + x)] = IconColour(kRows[y][x]);
  return pixels;
}

std::string IconSvg() {
  const Icon pixels = IconPixels();
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                    "viewBox=\"0 0 32 32\" shape-rendering=\"crispEdges\">\n";
  // One rectangle for each run of a colour along a row.
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize;) {
      const uint32_t argb = pixels[static_cast<size_t>(y * kIconSize + x)];
      int run = 1;
      while (x + run < kIconSize && pixels[static_cast<size_t>(y * kIconSize + x + run)] == argb) ++run;
      if ((argb >> 24) != 0) {
        char rect[96];
        std::snprintf(rect, sizeof rect, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%06X\"/>\n", x, y,
                      run, argb & 0xFFFFFFu);
        svg += rect;
      }
      x += run;
    }
  }
  return svg + "</svg>\n";
}

}  // namespace frontend::picture
