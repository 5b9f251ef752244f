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

namespace {

constexpr int kHeight = 16;

// Code page 437, the control codes given their display shapes.
constexpr std::array<char32_t, 256> kCp437 = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0};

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
    bool found = code == 0 || code == 0x20 || code == 0xFF || DrawnShape(kCp437[code], g);
    for (const Font& f : fonts) {
      if (found) break;
      auto it = f.shapes.find(kCp437[code]);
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
