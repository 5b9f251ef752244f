/*
 * Checks the kitty graphics output by taking it apart again: the escape sequences are split into
 * keys and data, the data is joined, decoded from base64 and inflated with zlib, and the result is
 * compared with the source pixels. The base64 step and the removal sequence are also checked
 * alone, against literal strings.
 */
#include "frontend/picture/kitty_encoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "tests/support/base64.h"

namespace frontend::picture {
namespace {

using testsupport::FromBase64;

// The lengths cover the three ways a group of three bytes can end: full, one byte over (two '=')
// and two over (one '='). The last row has bytes above 127, which must be read as unsigned.
TEST(KittyEncoder, Base64MatchesTheStandardVectors) {
  const std::pair<std::string, std::string> cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
  for (const auto& [plain, coded] : cases)
    EXPECT_EQ(Base64(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()), coded) << plain;
}

TEST(KittyEncoder, ChunksCarryTheCompressedPictureAtItsPixelSize) {
  picture::Image image{640, 480, std::vector<uint32_t>(640 * 480)};
  // Pixels that compress well could fit in one chunk and leave the splitting untested.
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = 0xFF000000u | static_cast<uint32_t>((i * 2654435761u) & 0xFFFFFF);  // hard to compress
  const std::string out = EncodeKitty(image);

  std::string payload, first_keys;
  size_t at = 0, chunks = 0;
  while (at < out.size()) {
    // A chunk must start right where the one before ended, so stray bytes between chunks fail
    // here.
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
  // The added commas make each key match whole: i=1 is not found inside i=12.
  for (const char* key : {"a=T", "f=24", "s=640", "v=480", "o=z", "i=1", "C=1", "q=2"})
    EXPECT_NE(("," + first_keys + ",").find("," + std::string(key) + ","), std::string::npos) << key;
  EXPECT_EQ(first_keys.find("c="), std::string::npos);  // no cell count: shown at its pixel size

  const std::vector<uint8_t> packed = FromBase64(payload);
  std::vector<uint8_t> rgb(640 * 480 * 3);
  uLongf size = static_cast<uLongf>(rgb.size());
  // size goes in as the buffer's room and comes back as the bytes written.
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
