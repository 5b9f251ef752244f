// The terminal's answers to the program's questions (the kitty query, the
// cell and window sizes, the device attributes), with keys typed among
// them, through the answers' parser in pieces cut anywhere. Each piece is a
// byte of length and that many bytes. Wherever the cuts fall, the parser
// must read the same answers, keep the same stray bytes for the keyboard
// and hold back the same unfinished answer as when it is given everything
// at once; it never makes bytes of its own, and every size it reads is one
// a terminal could give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "frontend/terminal/image.h"

namespace terminal = frontend::terminal;

namespace {

bool SameAnswers(const terminal::Answers& a, const terminal::Answers& b) {
  return a.kitty_ok == b.kitty_ok && a.sixel == b.sixel && a.device_attributes_seen == b.device_attributes_seen &&
         a.terminal_class == b.terminal_class && a.cell_width_px == b.cell_width_px &&
         a.cell_height_px == b.cell_height_px && a.window_width_px == b.window_width_px &&
         a.window_height_px == b.window_height_px && a.stray == b.stray;
}

bool SizeInRange(int px) { return px >= 0 && px <= 1000000; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  terminal::Answers in_pieces, at_once;
  std::string pending_in_pieces, pending_at_once;
  std::string all;
  size_t at = 0;
  while (at < size) {
    const size_t length = std::min<size_t>(data[at], size - at - 1);
    ++at;
    const std::string_view piece(reinterpret_cast<const char*>(data + at), length);
    terminal::ParseAnswers(piece, in_pieces, pending_in_pieces);
    all.append(piece);
    at += length;
  }
  terminal::ParseAnswers(all, at_once, pending_at_once);
  if (!SameAnswers(in_pieces, at_once) || pending_in_pieces != pending_at_once) std::abort();
  if (in_pieces.stray.size() + pending_in_pieces.size() > all.size()) std::abort();
  for (const int px : {in_pieces.cell_width_px, in_pieces.cell_height_px, in_pieces.window_width_px,
                       in_pieces.window_height_px})
    if (!SizeInRange(px)) std::abort();
  (void)terminal::ChooseProtocol(in_pieces);
  return 0;
}
