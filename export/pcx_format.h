#pragma once
// The PCX header as Ratebox writes it and as its viewer and the palette
// converter read it. This header is shared with tonmap/, which links nothing
// else of the program, so everything here is inline and needs only the
// standard library.
//
// PCX header, 128 bytes, little-endian words:
//   0  manufacturer 10        1  version 5           2  encoding 1 (RLE)
//   3  bits per pixel 1       4  Xmin 0              6  Ymin 0
//   8  Xmax 639              10  Ymax 479           12  h. resolution 640
//  14  v. resolution 480     16  palette, 16 x RGB (48 bytes, 8-bit values)
//  64  reserved 0            65  planes 4           66  bytes per plane line 80
//  68  palette info 1        70  h. screen size 0   72  v. screen size 0
//  74  54 bytes of filler, 0
// Byte 62 (green of colour 15) tells a black-and-white palette (0) from the
// colour one (255).
#include <array>
#include <cstddef>
#include <cstdint>

namespace exporter {

constexpr size_t kPcxHeaderBytes = 128;
constexpr size_t kPcxPaletteOffset = 16;
constexpr size_t kPcxPaletteBytes = 48;
constexpr size_t kPcxPaletteMarkerOffset = 62;
constexpr uint8_t kPcxManufacturer = 10;
constexpr uint8_t kPcxVersionWithPalette = 5;
constexpr uint8_t kPcxRunLengthEncoding = 1;

using PcxPalette = std::array<uint8_t, kPcxPaletteBytes>;

// Red, green, blue of colours 0 to 15 as every saved file carries them.
constexpr PcxPalette kStandardPcxPalette = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0xAA, 0x00, 0xAA, 0x00, 0x00, 0xAA, 0xAA,
    0xAA, 0x00, 0x00, 0xAA, 0x00, 0xAA, 0xAA, 0x55, 0x00, 0xAA, 0xAA, 0xAA,
    0x55, 0x55, 0x55, 0x55, 0x55, 0xFF, 0x55, 0xFF, 0x55, 0x55, 0xFF, 0xFF,
    0xFF, 0x55, 0x55, 0xFF, 0x55, 0xFF, 0xFF, 0xFF, 0x55, 0xFF, 0xFF, 0xFF};

struct PcxHeader {
  uint8_t manufacturer = kPcxManufacturer;
  uint8_t version = kPcxVersionWithPalette;
  uint8_t encoding = kPcxRunLengthEncoding;
  uint8_t bits_per_pixel = 1;
  uint16_t x_min = 0;
  uint16_t y_min = 0;
  uint16_t x_max = 639;
  uint16_t y_max = 479;
  uint16_t horizontal_dpi = 640;
  uint16_t vertical_dpi = 480;
  PcxPalette palette = kStandardPcxPalette;
  uint8_t reserved = 0;
  uint8_t planes = 4;
  uint16_t bytes_per_line = 80;
  uint16_t palette_info = 1;
  uint16_t horizontal_screen_size = 0;
  uint16_t vertical_screen_size = 0;
};

using PcxHeaderBytes = std::array<uint8_t, kPcxHeaderBytes>;

namespace pcx_detail {
inline void PutWord(PcxHeaderBytes& bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value & 0xFF);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}
inline uint16_t GetWord(const uint8_t* bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}
}  // namespace pcx_detail

inline PcxHeaderBytes PackPcxHeader(const PcxHeader& header) {
  PcxHeaderBytes bytes{};
  bytes[0] = header.manufacturer;
  bytes[1] = header.version;
  bytes[2] = header.encoding;
  bytes[3] = header.bits_per_pixel;
  pcx_detail::PutWord(bytes, 4, header.x_min);
  pcx_detail::PutWord(bytes, 6, header.y_min);
  pcx_detail::PutWord(bytes, 8, header.x_max);
  pcx_detail::PutWord(bytes, 10, header.y_max);
  pcx_detail::PutWord(bytes, 12, header.horizontal_dpi);
  pcx_detail::PutWord(bytes, 14, header.vertical_dpi);
  for (size_t i = 0; i < kPcxPaletteBytes; ++i) bytes[kPcxPaletteOffset + i] = header.palette[i];
  bytes[64] = header.reserved;
  bytes[65] = header.planes;
  pcx_detail::PutWord(bytes, 66, header.bytes_per_line);
  pcx_detail::PutWord(bytes, 68, header.palette_info);
  pcx_detail::PutWord(bytes, 70, header.horizontal_screen_size);
  pcx_detail::PutWord(bytes, 72, header.vertical_screen_size);
  return bytes;
}

// bytes holds at least kPcxHeaderBytes.
inline PcxHeader UnpackPcxHeader(const uint8_t* bytes) {
  PcxHeader header;
  header.manufacturer = bytes[0];
  header.version = bytes[1];
  header.encoding = bytes[2];
  header.bits_per_pixel = bytes[3];
  header.x_min = pcx_detail::GetWord(bytes, 4);
  header.y_min = pcx_detail::GetWord(bytes, 6);
  header.x_max = pcx_detail::GetWord(bytes, 8);
  header.y_max = pcx_detail::GetWord(bytes, 10);
  header.horizontal_dpi = pcx_detail::GetWord(bytes, 12);
  header.vertical_dpi = pcx_detail::GetWord(bytes, 14);
  for (size_t i = 0; i < kPcxPaletteBytes; ++i) header.palette[i] = bytes[kPcxPaletteOffset + i];
  header.reserved = bytes[64];
  header.planes = bytes[65];
  header.bytes_per_line = pcx_detail::GetWord(bytes, 66);
  header.palette_info = pcx_detail::GetWord(bytes, 68);
  header.horizontal_screen_size = pcx_detail::GetWord(bytes, 70);
  header.vertical_screen_size = pcx_detail::GetWord(bytes, 72);
  return header;
}

}  // namespace exporter
