// PNG: the signature, then chunks (IHDR, PLTE for an indexed picture, one
// IDAT of the zlib-packed rows, IEND), each row led by its filter type 0.
#include "frontend/picture/png_writer.h"

#include <zlib.h>

namespace frontend::picture {

namespace {
// Sends the top byte first: 640 (0x280) goes out as 00 00 02 80.
void PutBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// One PNG chunk: length, type, data, CRC over type and data.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBigEndian32(out, static_cast<uint32_t>(data.size()));
  // An offset rather than a pointer, because the inserts below may move the buffer. It also starts
  // the CRC after the length, which the checksum leaves out.
  const size_t type_at = out.size();
  // Takes exactly four characters, so the type string's closing null stays out.
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + type_at, static_cast<uInt>(4 + data.size()));
  PutBigEndian32(out, static_cast<uint32_t>(crc));
}

// The rows, each led by filter type 0, zlib-packed.
std::vector<uint8_t> PackedRows(const std::vector<uint8_t>& pixels, size_t row_bytes, int height) {
  std::vector<uint8_t> raw;
  raw.reserve((row_bytes + 1) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    // The filter byte makes each row one byte longer: an RGB row 640 wide takes 1921 bytes.
    raw.push_back(0);
    const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(row_bytes * static_cast<size_t>(y));
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(row_bytes));
  }
  uLongf packed_bytes = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_bytes);
  // packed_bytes goes in as the buffer's capacity, sized for the worst case, and comes back as the
  // length used, to which the buffer is then cut.
  compress2(packed.data(), &packed_bytes, raw.data(), static_cast<uLong>(raw.size()), 6);
  packed.resize(packed_bytes);
  return packed;
}

// colour_type 2: truecolour; 3: indexed.
std::vector<uint8_t> Png(int width, int height, uint8_t colour_type, const std::vector<uint8_t>* palette,
                         const std::vector<uint8_t>& packed) {
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBigEndian32(header, static_cast<uint32_t>(width));
  PutBigEndian32(header, static_cast<uint32_t>(height));
  // After the depth and colour type come compression, filter method and interlace, all 0.
  header.insert(header.end(), {8, colour_type, 0, 0, 0});  // 8-bit, no interlace
  PutChunk(png, "IHDR", header);
  // The palette has to stand before the picture data that refers to it.
  if (palette != nullptr) PutChunk(png, "PLTE", *palette);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

// PackedRows steps through the pixels without checking bounds, so both encoders ask here first.
// The signs are tested before the casts, which would turn a negative size into a huge one.
bool Shaped(const std::vector<uint8_t>& pixels, int width, int height, size_t bytes_per_pixel) {
  return width > 0 && height > 0 &&
         pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * bytes_per_pixel;
}
}  // namespace

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb, int width, int height) {
  if (!Shaped(rgb, width, height, 3)) return {};
  return Png(width, height, 2, nullptr, PackedRows(rgb, static_cast<size_t>(width) * 3, height));
}

std::vector<uint8_t> EncodeIndexedPng(const std::vector<uint8_t>& indices, const std::array<pc::Rgb8, 16>& palette,
                                      int width, int height) {
  if (!Shaped(indices, width, height, 1)) return {};
  std::vector<uint8_t> masked(indices.size());
  // Keeps each index inside the 16-entry palette: 0x1F becomes 15.
  for (size_t i = 0; i < indices.size(); ++i) masked[i] = indices[i] & 15;
  std::vector<uint8_t> colours;
  for (const pc::Rgb8& c : palette) colours.insert(colours.end(), {c.red, c.green, c.blue});
  return Png(width, height, 3, &colours, PackedRows(masked, static_cast<size_t>(width), height));
}

}  // namespace frontend::picture
