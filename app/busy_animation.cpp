#include "app/busy_animation.h"

#include <span>

#include "pc/text_console.h"

namespace app {

namespace con = pc::con;

namespace {
// Glyph codes of each kind's frames; codes 128 to 235 are the program's own
// character shapes, 0xFF the blank of the standard set.
constexpr std::array<uint8_t, 7> kKind1{0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86};
constexpr std::array<uint8_t, 4> kKind2{0x90, 0x91, 0x92, 0x93};
// 0x94 to 0xAB, then 0x97: the first three are the grey top row, the rest
// cycle in blue in the cell below the first of them.
constexpr std::array<uint8_t, 25> kKind3{0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0x9B, 0x9C,
                                         0x9D, 0x9E, 0x9F, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5,
                                         0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0x97};
constexpr std::array<uint8_t, 12> kKind4{0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C,
                                         0x8D, 0x8E, 0x8B, 0x8C, 0x89, 0x8A};
constexpr std::array<uint8_t, 4> kKind5{0xE0, 0xE1, 0xE2, 0xE1};
constexpr std::array<uint8_t, 13> kKind6{0xE3, 0xE3, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7,
                                         0xE8, 0xE9, 0xEA, 0xEB, 0xFF, 0xFF};

constexpr uint8_t kBackspace = 8;

// g[frame] with frames counted from 1.
uint8_t Glyph(std::span<const uint8_t> glyphs, uint8_t frame) { return glyphs[frame - 1u]; }

uint8_t Next(uint8_t frame, size_t length) {
  return frame >= length ? uint8_t{1} : static_cast<uint8_t>(frame + 1);
}

// One glyph per frame, cyclic.
void CyclicStep(std::span<const uint8_t> glyphs, uint8_t colour, uint8_t& frame) {
  con::TextColor(colour);
  con::WriteChar(Glyph(glyphs, frame));
  frame = Next(frame, glyphs.size());
}

// Frames 1 to 5 one glyph in the cell left of the cursor; frame 6 a pair
// over that cell and the next.
void Kind1Step(uint8_t& frame) {
  if (frame == 1) con::Write("  \b\b");
  con::TextColor(con::Yellow);
  if (frame != 6) {
    con::WriteChar(Glyph(kKind1, frame));
    frame = static_cast<uint8_t>(frame + 1);
    return;
  }
  con::WriteChar(Glyph(kKind1, 6));
  con::WriteChar(Glyph(kKind1, 7));
  frame = 1;
  con::WriteChar(kBackspace);
}

void Kind3Step(uint8_t& frame) {
  if (frame == 1) {
    con::TextColor(con::LightGrey);
    for (; frame <= 3; ++frame) con::WriteChar(Glyph(kKind3, frame));
    con::GotoXY(con::WhereX() - 3, con::WhereY() + 1);
  }
  con::TextColor(con::LightBlue);
  con::WriteChar(Glyph(kKind3, frame));
  if (frame == kKind3.size()) {
    frame = 1;
    con::GotoXY(con::WhereX(), con::WhereY() - 1);
  } else {
    frame = static_cast<uint8_t>(frame + 1);
  }
}

// Each frame a glyph pair.
void Kind4Step(uint8_t& frame) {
  con::TextColor(con::LightGreen);
  con::WriteChar(Glyph(kKind4, frame));
  frame = static_cast<uint8_t>(frame + 1);
  con::WriteChar(Glyph(kKind4, frame));
  frame = Next(frame, kKind4.size());
  con::WriteChar(kBackspace);
}
}  // namespace

void BusyStep(int kind, uint8_t& frame) {
  con::WriteChar(kBackspace);
  switch (kind) {
    case 1: Kind1Step(frame); break;
    case 2: CyclicStep(kKind2, con::LightMagenta, frame); break;
    case 3: Kind3Step(frame); break;
    case 4: Kind4Step(frame); break;
    case 5: CyclicStep(kKind5, con::LightRed, frame); break;
    case 6: CyclicStep(kKind6, con::LightCyan, frame); break;
    default: break;
  }
}

// Which kind a drive shows matters to nobody's safety, so any seed will do.
AnimationRandom FreshAnimationRandom() { return AnimationRandom(std::random_device{}()); }

int ChooseAnimationKind(std::array<uint8_t, 5>& history, AnimationRandom& random) {
  std::uniform_int_distribution<int> any_kind(1, kAnimationKinds);
  int kind = 0;
  bool used = true;
  while (used) {
    kind = any_kind(random);
    used = false;
    for (uint8_t old : history) used = used || old == kind;
  }
  for (size_t k = 0; k + 1 < history.size(); ++k) history[k] = history[k + 1];
  history.back() = static_cast<uint8_t>(kind);
  return kind;
}

}  // namespace app
