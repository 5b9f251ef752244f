#include "frontend/picture/kitty_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace frontend::picture {
namespace {

std::vector<uint8_t> FromBase64(const std::string& text) {
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int count = 0;
  for (char ch : text) {
    int v = -1;
    if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
    else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
    else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
    else if (ch == '+') v = 62;
    else if (ch == '/') v = 63;
    if (v < 0) continue;
    bits = bits << 6 | static_cast<uint32_t>(v);
    if ((count += 6) >= 8) out.push_back(static_cast<uint8_t>(bits >> (count -= 8)));
  }
  return out;
}

TEST(KittyEncoder, Base64MatchesTheStandardVectors) {
  const std::pair<std::string, std::string> cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
  for (const auto& [plain, coded] : cases)
    EXPECT_EQ(Base64(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()), coded) << plain;
}

TEST(KittyEncoder, ChunksCarryTheCompressedPictureAndItsPlacement) {
  picture::Image image{640, 480, std::vector<uint32_t>(640 * 480)};
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = 0xFF000000u | static_cast<uint32_t>((i * 2654435761u) & 0xFFFFFF);  // hard to compress
  const std::string out = EncodeKitty(image, 64, 24);

  std::string payload, first_keys;
  size_t at = 0, chunks = 0;
  while (at < out.size()) {
    ASSERT_EQ(out.compare(at, 3, "\x1b_G"), 0) << at;
    const size_t end = out.find("\x1b\\", at);
    ASSERT_NE(end, std::string::npos);
    const std::string body = out.substr(at + 3, end - at - 3);
    const size_t semicolon = body.find(';');
    const std::string keys = body.substr(0, semicolon), data = body.substr(semicolon + 1);
    if (chunks == 0) first_keys = keys;
    at = end + 2;
    ++chunks;
    const bool last = at == out.size();
    EXPECT_NE(keys.find(last ? "m=0" : "m=1"), std::string::npos) << keys;
    EXPECT_LE(data.size(), kKittyChunkBytes);
    if (!last) {
      EXPECT_EQ(data.size(), kKittyChunkBytes);
    }
    payload += data;
  }
  EXPECT_GT(chunks, 2u);
  for (const char* key : {"a=T", "f=24", "s=640", "v=480", "o=z", "i=1", "c=64", "r=24", "C=1", "q=2"})
    EXPECT_NE(("," + first_keys + ",").find("," + std::string(key) + ","), std::string::npos) << key;

  const std::vector<uint8_t> packed = FromBase64(payload);
  std::vector<uint8_t> rgb(640 * 480 * 3);
  uLongf size = static_cast<uLongf>(rgb.size());
  ASSERT_EQ(uncompress(rgb.data(), &size, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
  ASSERT_EQ(size, rgb.size());
  for (size_t i : {size_t{0}, size_t{1}, size_t{640 * 240 + 17}, image.pixels.size() - 1}) {
    EXPECT_EQ(rgb[i * 3], (image.pixels[i] >> 16) & 0xFF);
    EXPECT_EQ(rgb[i * 3 + 1], (image.pixels[i] >> 8) & 0xFF);
    EXPECT_EQ(rgb[i * 3 + 2], image.pixels[i] & 0xFF);
  }
}

TEST(KittyEncoder, RemovalDeletesTheSameImage) {
  EXPECT_EQ(KittyRemoval(), "\x1b_Ga=d,d=i,i=1,q=2\x1b\\");
}

}  // namespace
}  // namespace frontend::picture
