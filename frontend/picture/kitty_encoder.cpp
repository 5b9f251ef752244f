// Kitty graphics: ESC _ G key=value,... ; payload ESC \. The first chunk
// carries the keys: a=T (transmit and show), f=24 (RGB bytes), s/v (width
// and height in pixels), o=z (zlib-compressed), i/p (image and placement id:
// the same ids replace the earlier picture), C=1 (the cursor stays), q=2
// (no replies); with no cell count (c/r) the terminal shows the picture at
// its own pixel size, never resampled; m=1 on every chunk but the last. The
// payload is base64, at most 4096 bytes a chunk.
#include "frontend/picture/kitty_encoder.h"

#include <zlib.h>

#include <vector>

namespace frontend::picture {

std::string Base64(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < size; i += 3) {
    const uint32_t v = static_cast<uint32_t>(data[i]) << 16 | static_cast<uint32_t>(data[i + 1]) << 8 | data[i + 2];
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += kDigits[(v >> 6) & 63];
    out += kDigits[v & 63];
  }
  if (i < size) {
    const bool two = i + 1 < size;
    const uint32_t v = static_cast<uint32_t>(data[i]) << 16 | (two ? static_cast<uint32_t>(data[i + 1]) << 8 : 0u);
    out += kDigits[v >> 18];
    out += kDigits[(v >> 12) & 63];
    out += two ? kDigits[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string EncodeKitty(const Image& image) {
  std::vector<uint8_t> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (uint32_t p : image.pixels) {
    rgb.push_back(static_cast<uint8_t>(p >> 16));
    rgb.push_back(static_cast<uint8_t>(p >> 8));
    rgb.push_back(static_cast<uint8_t>(p));
  }
  uLongf packed_size = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<uint8_t> packed(packed_size);
  std::string payload;
  std::string keys = "a=T,f=24,s=" + std::to_string(image.width) + ",v=" + std::to_string(image.height);
  if (compress2(packed.data(), &packed_size, rgb.data(), static_cast<uLong>(rgb.size()), 1) == Z_OK) {
    payload = Base64(packed.data(), packed_size);
    keys += ",o=z";
  } else {
    payload = Base64(rgb.data(), rgb.size());
  }
  keys += ",i=" + std::to_string(kKittyImageId) + ",p=1";
  keys += ",C=1,q=2";

  std::string out;
  out.reserve(payload.size() + payload.size() / kKittyChunkBytes * 16 + 128);
  for (size_t at = 0; at < payload.size() || at == 0; at += kKittyChunkBytes) {
    const bool last = at + kKittyChunkBytes >= payload.size();
    out += "\x1b_G";
    if (at == 0) out += keys + ",";
    out += last ? "m=0;" : "m=1;";
    out.append(payload, at, kKittyChunkBytes);
    out += "\x1b\\";
    if (last) break;
  }
  return out;
}

std::string KittyRemoval() { return "\x1b_Ga=d,d=i,i=" + std::to_string(kKittyImageId) + ",q=2\x1b\\"; }

}  // namespace frontend::picture
