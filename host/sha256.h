#pragma once
// SHA-256 (FIPS 180-4) of a byte string, for the stable stand-in of a
// serial number that a record may not show.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

std::array<uint8_t, 32> Sha256(std::string_view bytes);

// The digest in lower-case hex, 64 characters.
std::string Sha256Hex(std::string_view bytes);

}  // namespace host
