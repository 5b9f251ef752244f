#pragma once
// Repeatable random texts for robustness tests of the parsers.
#include <cstdint>
#include <string>

namespace testsupport {

class RandomText {
 public:
  explicit RandomText(uint32_t seed) : seed_(seed) {}
  // A text of 0 to max_length - 1 characters taken from the alphabet.
  std::string Next(const std::string& alphabet, size_t max_length) {
    std::string text;
    const size_t length = Draw() % max_length;
    for (size_t i = 0; i < length; ++i) text += alphabet[Draw() % alphabet.size()];
    return text;
  }

 private:
  uint32_t Draw() {
    seed_ = seed_ * 1103515245u + 12345u;
    return seed_ >> 16;
  }
  uint32_t seed_;
};

}  // namespace testsupport
