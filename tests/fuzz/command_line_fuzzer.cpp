// The command tail split into switches and plain words, and every lookup
// of what was split, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view tail(reinterpret_cast<const char*>(data), size);
  const app::CommandLine line(tail);
  const app::ParseResult& result = line.SplitResult();
  if (result.error != app::ParseError::None) {
    (void)app::ParseErrorText(result);
    return 0;
  }
  (void)app::TrimBlanks(tail);
  const std::string switches = line.SwitchList();
  for (const char letter : switches) {
    for (const bool exact : {true, false}) {
      (void)line.SwitchPresent(letter, exact);
      (void)line.SwitchNumber(letter, exact);
      (void)line.SwitchText(letter, exact);
    }
  }
  (void)line.FirstSwitchOf("?HhCcDd");
  for (size_t i = 0; i <= line.PlainWordCount() + 1; ++i) (void)line.PlainWord(i);
  return 0;
}
