#pragma once
// Whether the virtual PC shows something new since a front-end last drew
// it. The PC bumps a generation counter with every visible change to its
// text screen (cells, cursor, glyphs), its frame and its colours, so the
// counters alone tell; no front-end keeps a copy of the screen to compare.
#include <cstdint>

#include "pc/virtual_pc.h"

namespace frontend {

struct ShownGenerations {
  bool valid = false;  // false: nothing drawn yet
  pc::VideoMode mode = pc::VideoMode::Text80x25;
  uint64_t text = 0, frame = 0, palette = 0;
};

inline ShownGenerations GenerationsOf(const pc::VirtualPc& machine) {
  return ShownGenerations{true, machine.mode, machine.text_generation, machine.frame_generation,
                          machine.palette_generation};
}

// True when the graphics frame or its colours changed since it was drawn,
// whatever the mode (a picture of the frame).
inline bool FrameChanged(const ShownGenerations& shown, const pc::VirtualPc& machine) {
  return !shown.valid || shown.frame != machine.frame_generation || shown.palette != machine.palette_generation;
}

// True when the machine shows something other than what was drawn: in
// graphics mode the text screen does not count, in text mode the frame.
inline bool ScreenChanged(const ShownGenerations& shown, const pc::VirtualPc& machine) {
  if (!shown.valid || shown.mode != machine.mode) return true;
  if (machine.mode == pc::VideoMode::Graphics640x480) return FrameChanged(shown, machine);
  return shown.text != machine.text_generation || shown.palette != machine.palette_generation;
}

}  // namespace frontend
