// Snaps of the screen for tests and scripts. Text mode: NNNN.txt, the 25
// rows as UTF-8, then the same 25 rows as 80 attribute bytes in hex.
// Graphics mode: NNNN.png, 640 x 480 in the displayed colours.
#include "frontend/snap.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cp437/cp437.h"
#include "pc/virtual_pc.h"

namespace frontend::snap {

namespace {
std::string directory;
int counter = 0;

void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// One PNG chunk: length, type, data, CRC over type and data.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBigEndian32(out, static_cast<uint32_t>(data.size()));
  const size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + type_at, static_cast<uInt>(4 + data.size()));
  PutBigEndian32(out, static_cast<uint32_t>(crc));
}

void WriteFile(const std::string& path, const void* data, size_t bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(static_cast<const char*>(data), static_cast<std::streamsize>(bytes));
}
}  // namespace

void SetDirectory(const std::string& dir) {
  directory = dir;
  counter = 0;
  if (!directory.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored);
  }
}

bool Enabled() { return !directory.empty(); }

std::vector<std::string> TextRowsUtf8() {
  std::vector<std::string> rows;
  for (const auto& row : pc::machine.text) {
    std::string line;
    for (const pc::TextCell& cell : row) line += cp437::Utf8(cell.character, pc::machine.glyphs_loaded);
    rows.push_back(line);
  }
  return rows;
}

std::vector<uint8_t> FramePng() {
  // An 8-bit indexed image: every row starts with filter type 0.
  std::vector<uint8_t> raw;
  raw.reserve((pc::kGraphicsWidth + 1) * pc::kGraphicsHeight);
  for (int y = 0; y < pc::kGraphicsHeight; ++y) {
    raw.push_back(0);
    const uint8_t* row = pc::machine.frame.data() + y * pc::kGraphicsWidth;
    for (int x = 0; x < pc::kGraphicsWidth; ++x) raw.push_back(row[x] & 15);
  }
  uLongf packed_bytes = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_bytes);
  compress2(packed.data(), &packed_bytes, raw.data(), static_cast<uLong>(raw.size()), 6);
  packed.resize(packed_bytes);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian32(header, pc::kGraphicsWidth);
  PutBigEndian32(header, pc::kGraphicsHeight);
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8-bit, palette, no interlace
  PutChunk(png, "IHDR", header);
  std::vector<uint8_t> palette;
  for (int i = 0; i < 16; ++i) {
    const pc::Rgb8 c = pc::DisplayedColour(i);
    palette.insert(palette.end(), {c.red, c.green, c.blue});
  }
  PutChunk(png, "PLTE", palette);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

void Take() {
  if (directory.empty()) return;
  char name[16];
  std::snprintf(name, sizeof name, "%04d", ++counter);
  const std::string base = directory + "/" + name;
  if (pc::machine.mode == pc::VideoMode::Graphics640x480) {
    const std::vector<uint8_t> png = FramePng();
    WriteFile(base + ".png", png.data(), png.size());
    return;
  }
  std::string text;
  for (const std::string& row : TextRowsUtf8()) text += row + "\n";
  static const char* const kHex = "0123456789abcdef";
  for (const auto& row : pc::machine.text) {
    for (const pc::TextCell& cell : row) {
      text += kHex[cell.attribute >> 4];
      text += kHex[cell.attribute & 15];
    }
    text += "\n";
  }
  WriteFile(base + ".txt", text.data(), text.size());
}

}  // namespace frontend::snap
