#pragma once
// The graphics frame as a kitty graphics protocol image, for terminals that
// answer the protocol's query.
#include <cstdint>
#include <string>

#include "frontend/picture/vga_render.h"

namespace frontend::picture {

// The id of the one image the program shows; sending it again replaces it.
constexpr int kKittyImageId = 1;
constexpr size_t kKittyChunkBytes = 4096;  // base64 bytes per escape sequence

// Transmits the picture (24-bit RGB, zlib-compressed, base64, in chunks)
// and places it at the cursor at its own pixel size, without moving the
// cursor.
std::string EncodeKitty(const Image& image);

// Removes the picture from the screen.
std::string KittyRemoval();

std::string Base64(const uint8_t* data, size_t size);

}  // namespace frontend::picture
