// The terminal's key bytes, in any pieces and at any times, through the
// input parser. The first byte picks the dialect; then each piece is a byte
// of milliseconds since the last piece, a byte of length, and that many
// bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "frontend/terminal/input.h"

namespace terminal = frontend::terminal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  terminal::InputParser parser;
  parser.dialect = static_cast<terminal::KeyDialect>(data[0] % 3);
  std::vector<uint8_t> codes;
  int64_t now_ms = 1000;
  size_t at = 1;
  while (at + 2 <= size) {
    now_ms += data[at];
    const size_t length = std::min<size_t>(data[at + 1], size - at - 2);
    at += 2;
    terminal::FeedInput(parser, std::string_view(reinterpret_cast<const char*>(data + at), length), now_ms, codes);
    at += length;
    (void)terminal::MsUntilSettled(parser, now_ms);
    if (parser.pending.size() > terminal::kMaxSequenceBytes * 4) std::abort();
  }
  terminal::SettleInput(parser, now_ms + terminal::kLoneEscapeMs + 1, codes);
  return 0;
}
