#pragma once
// In-process helpers for tests that drive the console with keys and read
// the virtual PC's text screen back.
#include <string>

#include "platform/frontend.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/text_console.h"
#include "platform/virtual_pc.h"

namespace testsupport {

// Headless, text mode, the speaker's count at 0, and the keys of script
// typed as the code waits for them. A script too short ends the test
// process with "keys exhausted", so every script holds all its keys.
inline void StartConsole(const std::string& script) {
  std::string why_not;
  platform::frontend::Start(platform::frontend::Kind::Headless, why_not);
  platform::con::SetTextMode();
  platform::pc.speaker = {};
  platform::pc.keys.clear();
  platform::keyboard::SetScript(platform::keys::ParseKeyScript(script).keys);
}

// Row of the whole screen (1-based) as its character codes.
inline std::string ScreenRow(int row) {
  std::string text;
  for (const platform::TextCell& cell : platform::pc.text[row - 1]) text += static_cast<char>(cell.character);
  return text;
}

inline std::string ScreenText(int first_row = 1, int last_row = 25) {
  std::string text;
  for (int row = first_row; row <= last_row; ++row) text += ScreenRow(row) + "\n";
  return text;
}

inline const platform::TextCell& CellAt(int column, int row) { return platform::pc.text[row - 1][column - 1]; }

inline uint64_t Beeps() { return platform::pc.speaker.tones; }

}  // namespace testsupport
