#pragma once
// The program's progress line (the virtual PC's, pc/virtual_pc) as each
// front-end shows it: the terminal's title, the window's title, or a line on
// a headless run's standard error that is a terminal.
#include <cstdint>
#include <string>

#include "frontend/pacing.h"
#include "pc/virtual_pc.h"

namespace frontend {

// A change is shown at most every kProgressIntervalMs; the end of a run at once.
constexpr int64_t kProgressIntervalMs = 250;

struct ProgressShown {
  uint64_t generation = 0;
  Pacing pacing{kProgressIntervalMs};
  bool showing = false;  // a progress line is on the title or the line
};

// True when line has changed since it was last shown and may be shown now;
// then notes it as shown.
bool TakeProgressChange(ProgressShown& shown, const pc::ProgressLine& line, int64_t now_ms);

// The terminal's title: the old one saved on xterm's title stack before the
// first line, the line as OSC 2, the old title restored when the line ends.
void AppendTerminalTitle(ProgressShown& shown, const std::string& text, std::string& out);
// The bytes that restore the old title if a line is still shown.
void AppendTitleRestore(ProgressShown& shown, std::string& out);

// The headless line: carriage return, the line, the rest of the line
// cleared; only the clearing when the line ends.
std::string ProgressStatusLine(ProgressShown& shown, const std::string& text);

}  // namespace frontend
