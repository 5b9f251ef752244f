#pragma once
// In-process helpers for tests that drive the console with keys and read
// the virtual PC's text screen back.
#include <string>

#include "frontend/frontend.h"
#include "pc/key_script.h"
#include "pc/keyboard.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "tests/support/headless_front_end.h"

namespace testsupport {

// Headless, text mode, the speaker's count at 0, and the keys of script
// typed as the code waits for them. A script too short throws
// pc::keyboard::KeysExhausted, which fails the test, so every script holds
// all its keys.
inline void StartConsole(const std::string& script) {
  testsupport::StartHeadless();
  pc::con::SetTextMode();
  pc::machine.speaker = {};
  pc::machine.keys.clear();
  pc::machine.paste_keys = 0;
  pc::keyboard::SetScript(pc::keys::ParseKeyScript(script).keys);
}

// Row of the whole screen (1-based) as its character codes.
inline std::string ScreenRow(int row) {
  std::string text;
  for (const pc::TextCell& cell : pc::machine.text[row - 1]) text += static_cast<char>(cell.character);
  return text;
}

inline std::string ScreenText(int first_row = 1, int last_row = 25) {
  std::string text;
  for (int row = first_row; row <= last_row; ++row) text += ScreenRow(row) + "\n";
  return text;
}

inline const pc::TextCell& CellAt(int column, int row) { return pc::machine.text[row - 1][column - 1]; }

inline uint64_t Beeps() { return pc::machine.speaker.tones; }

}  // namespace testsupport
