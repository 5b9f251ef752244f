// The command tail split into switches and plain words, and every lookup
// of what was split, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view tail(reinterpret_cast<const char*>(data), size);
  app::CommandLine line;
  const app::ParseResult result = app::SplitCommandLine(tail, line);
  if (result.error != app::ParseError::None) {
    (void)app::ParseErrorText(result);
    return 0;
  }
  (void)app::TrimBlanks(tail);
  const std::string switches = app::SwitchList(line);
  for (const char letter : switches) {
    for (const bool exact : {true, false}) {
      (void)app::SwitchPresent(line, letter, exact);
      (void)app::SwitchNumber(line, letter, exact);
      (void)app::SwitchText(line, letter, exact);
    }
  }
  (void)app::FirstSwitchOf(line, "?HhCcDd");
  for (size_t i = 0; i <= app::PlainWordCount(line) + 1; ++i) (void)app::PlainWord(line, i);
  return 0;
}
