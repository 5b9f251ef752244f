#pragma once
// The text console's own state, kept in the virtual PC's record beside the
// screen it writes: the window, the attribute written with, and the scan
// code of an extended key whose zero has been read.
#include <cstdint>

namespace pc::con {

// Window corners, 1-based absolute screen columns and rows.
struct WindowRect {
  int left = 1, top = 1, right = 80, bottom = 25;
};

struct ConsoleState {
  WindowRect window{};
  uint8_t attribute = 0x07;    // light grey on black
  // An extended key read as its zero keeps its scan code here, as the PC's
  // console did, so that a flush of the type-ahead between the two reads
  // does not lose it; -1 when none waits.
  int pending_scan_code = -1;
};

}  // namespace pc::con
