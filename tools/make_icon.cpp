// Writes the program's icon as an SVG file for the desktop:
//   make_icon OUT.svg
#include <cstdio>
#include <string>

#include "frontend/picture/app_icon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_icon OUT.svg\n");
    return 1;
  }
  const std::string svg = frontend::picture::IconSvg();
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(svg.data(), 1, svg.size(), file) == svg.size();
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "make_icon: %s could not be written\n", argv[1]);
    return 1;
  }
  return 0;
}
