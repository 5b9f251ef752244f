// Builds the text mode's 8 x 16 font in code page 437 order from Linux
// console fonts (PSF), writing it as a C++ source file.
//
//   make_font8x16 OUTPUT.cpp FONT.psf[.gz] [FONT.psf[.gz] ...]
//
// Each code's Unicode character is looked up in the fonts' Unicode tables,
// in the order given; the first font that has it supplies the shape. The
// block elements and the two pointers that no console font carries under
// their own code points are drawn here. A code found nowhere stays blank
// and is named on standard error.
//
// PSF 1: magic 36 04, mode byte (bit 0: 512 glyphs, bit 1: Unicode table),
// glyph height; then the glyphs (height bytes each); then per glyph 16-bit
// little-endian code points, FFFE starting sequences, FFFF ending the glyph.
// PSF 2: magic 72 B5 4A 86, then 32-bit version, header size, flags (bit 0:
// Unicode table), glyph count, bytes per glyph, height, width; the table
// holds UTF-8 strings, FE starting sequences, FF ending the glyph.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cp437/cp437.h"

namespace {

constexpr int kHeight = 16;

using Glyph = std::array<uint8_t, kHeight>;

struct Font {
  std::map<char32_t, Glyph> shapes;  // first glyph found for each code point
};

bool ReadWhole(const char* path, std::vector<uint8_t>& bytes) {
  gzFile file = gzopen(path, "rb");  // reads plain files as they are too
  if (file == nullptr) return false;
  uint8_t chunk[65536];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  gzclose(file);
  return got == 0;
}

// The glyph's 16 rows, its first row being byte 0 of each row's first byte.
Glyph GlyphRows(const std::vector<uint8_t>& bytes, size_t offset, size_t row_bytes) {
  Glyph rows{};
  for (int r = 0; r < kHeight; ++r) rows[r] = bytes[offset + static_cast<size_t>(r) * row_bytes];
  return rows;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

bool ParsePsf1(const std::vector<uint8_t>& b, Font& font) {
  const int mode = b[2];
  const size_t height = b[3];
  const size_t count = (mode & 1) ? 512 : 256;
  if (height != kHeight || (mode & 2) == 0) return false;
  size_t at = 4 + count * height;
  for (size_t glyph = 0; glyph < count && at + 1 < b.size();) {
    const char32_t unit = static_cast<char32_t>(b[at] | b[at + 1] << 8);
    at += 2;
    if (unit == 0xFFFF) {
      ++glyph;
    } else if (unit == 0xFFFE) {
      while (at + 1 < b.size() && (b[at] | b[at + 1] << 8) != 0xFFFF) at += 2;  // sequences
    } else {
      font.shapes.emplace(unit, GlyphRows(b, 4 + glyph * height, 1));
    }
  }
  return true;
}

bool ParsePsf2(const std::vector<uint8_t>& b, Font& font) {
  if (b.size() < 32) return false;
  const size_t header = Le32(b, 8), flags = Le32(b, 12), count = Le32(b, 16);
  const size_t glyph_bytes = Le32(b, 20), height = Le32(b, 24), width = Le32(b, 28);
  if (height != kHeight || width != 8 || (flags & 1) == 0) return false;
  size_t at = header + count * glyph_bytes;
  for (size_t glyph = 0; glyph < count && at < b.size();) {
    const uint8_t lead = b[at];
    if (lead == 0xFF) {
      ++glyph;
      ++at;
    } else if (lead == 0xFE) {
      while (at < b.size() && b[at] != 0xFF) ++at;
    } else {
      char32_t cp = lead;
      int more = 0;
      if (lead >= 0xF0) cp = lead & 0x07, more = 3;
      else if (lead >= 0xE0) cp = lead & 0x0F, more = 2;
      else if (lead >= 0xC0) cp = lead & 0x1F, more = 1;
      ++at;
      for (; more > 0 && at < b.size(); --more) cp = cp << 6 | (b[at++] & 0x3F);
      font.shapes.emplace(cp, GlyphRows(b, header + glyph * glyph_bytes, 1));
    }
  }
  return true;
}

// Shapes drawn here: the half blocks, the dark shade and the two pointers.
bool DrawnShape(char32_t cp, Glyph& g) {
  g.fill(0);
  switch (cp) {
    case 0x2580: for (int r = 0; r < 8; ++r) g[r] = 0xFF; return true;
    case 0x2584: for (int r = 8; r < 16; ++r) g[r] = 0xFF; return true;
    case 0x258C: g.fill(0xF0); return true;
    case 0x2590: g.fill(0x0F); return true;
    case 0x2593: for (int r = 0; r < 16; ++r) g[r] = (r % 2) ? 0xDD : 0x77; return true;
    case 0x25BA:  // a pointer to the right, as wide as it is tall
      for (int r = 2; r <= 12; ++r) {
        const int reach = r <= 7 ? r - 2 : 12 - r;
        g[r] = static_cast<uint8_t>(0xFF << (7 - reach));
      }
      return true;
    case 0x25C4:
      for (int r = 2; r <= 12; ++r) {
        const int reach = r <= 7 ? r - 2 : 12 - r;
        g[r] = static_cast<uint8_t>(0xFF >> (7 - reach));
      }
      return true;
    default: return false;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_font8x16 OUTPUT.cpp FONT.psf[.gz]...\n");
    return 2;
  }
  std::vector<Font> fonts;
  for (int i = 2; i < argc; ++i) {
    std::vector<uint8_t> bytes;
    Font font;
    bool good = ReadWhole(argv[i], bytes) && bytes.size() > 4;
    if (good && bytes[0] == 0x36 && bytes[1] == 0x04) good = ParsePsf1(bytes, font);
    else if (good && bytes[0] == 0x72 && bytes[1] == 0xB5) good = ParsePsf2(bytes, font);
    else good = false;
    if (!good) {
      std::fprintf(stderr, "make_font8x16: %s is not an 8 x 16 console font with a Unicode table; skipped\n", argv[i]);
      continue;
    }
    fonts.push_back(std::move(font));
  }

  std::string out =
      "// Generated by tools/make_font8x16 from the console fonts of Debian's\n"
      "// console-setup-linux package; do not edit.\n"
      "#include \"pc/font8x16.h\"\n\n"
      "namespace pc {\n\nconst std::array<uint8_t, 256 * 16> kFont8x16 = {\n";
  std::string missing;
  for (int code = 0; code < 256; ++code) {
    Glyph g{};
    const char32_t unicode = cp437::Unicode(static_cast<uint8_t>(code));
    bool found = code == 0 || code == 0x20 || code == 0xFF || DrawnShape(unicode, g);
    for (const Font& f : fonts) {
      if (found) break;
      auto it = f.shapes.find(unicode);
      if (it != f.shapes.end()) g = it->second, found = true;
    }
    if (!found) missing += " " + std::to_string(code);
    out += "   ";
    for (uint8_t row : g) {
      char hex[8];
      std::snprintf(hex, sizeof hex, " 0x%02X,", row);
      out += hex;
    }
    out += "\n";
  }
  out += "};\n\n}  // namespace pc\n";
  if (!missing.empty()) std::fprintf(stderr, "make_font8x16: no shape for codes%s; left blank\n", missing.c_str());

  FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr || std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0) {
    std::fprintf(stderr, "make_font8x16: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
