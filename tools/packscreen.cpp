// packscreen: packs the readable screen sources into the C++ file that
// holds the program's packed text screens.
//
//   packscreen OUTPUT.cpp NAME=SOURCE.txt [NAME=SOURCE.txt ...]
//
// Each NAME becomes an array `data::NAME` and its length `data::NAMELength`.
// The packed screens of the program are remade from the source folder with
//   build/packscreen data/packed_screens.cpp
//       kTitlePanel=data/screens/title_panel.txt
//       kExitScreen=data/screens/exit_screen.txt
// (one command line)
// and the result is committed (the build does not run the packer).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/packed_screen.h"

namespace {

bool ReadFile(const std::string& path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  contents = buffer.str();
  return true;
}

std::string ByteTable(const std::vector<uint8_t>& bytes) {
  std::string out;
  char cell[8];
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) out += "    ";
    std::snprintf(cell, sizeof cell, "%u,", static_cast<unsigned>(bytes[i]));
    out += cell;
    out += (i % 16 == 15 || i + 1 == bytes.size()) ? "\n" : " ";
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: packscreen OUTPUT.cpp NAME=SOURCE.txt [NAME=SOURCE.txt ...]\n");
    return 2;
  }
  std::string out =
      "// Made by tools/packscreen from data/screens/; do not edit, change the\n"
      "// sources and pack again (see data/packed_screens.h).\n"
      "#include \"data/packed_screens.h\"\n\n"
      "namespace data {\n";
  for (int i = 2; i < argc; ++i) {
    const std::string argument = argv[i];
    const size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0) {
      std::fprintf(stderr, "packscreen: %s is not NAME=SOURCE.txt\n", argv[i]);
      return 2;
    }
    const std::string name = argument.substr(0, equals);
    const std::string path = argument.substr(equals + 1);
    std::string source;
    if (!ReadFile(path, source)) {
      std::fprintf(stderr, "packscreen: cannot read %s\n", path.c_str());
      return 1;
    }
    const console::ScreenSource parsed = console::ParseScreenSource(source);
    if (!parsed.error.empty()) {
      std::fprintf(stderr, "packscreen: %s: %s\n", path.c_str(), parsed.error.c_str());
      return 1;
    }
    const std::vector<uint8_t> packed = console::PackScreen(parsed.rows);
    out += "\n// " + path + ": " + std::to_string(parsed.rows.size()) + " rows\n";
    out += "const uint8_t " + name + "[] = {\n" + ByteTable(packed) + "};\n";
    out += "const size_t " + name + "Length = sizeof " + name + ";\n";
  }
  out += "\n}  // namespace data\n";
  std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
  if (!file || !(file << out)) {
    std::fprintf(stderr, "packscreen: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
