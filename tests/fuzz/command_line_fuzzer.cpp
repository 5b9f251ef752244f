// The command tail split into switches and plain words, and every lookup
// of what was split, on any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/command_line.h"
#include "tests/support/use_command_tail.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view tail(reinterpret_cast<const char*>(data), size);
  const app::ParseResult result = testsupport::UseCommandTail(tail);
  if (result.error != app::ParseError::None) {
    (void)app::ParseErrorText(result);
    return 0;
  }
  (void)app::TrimBlanks(tail);
  const std::string switches = app::SwitchList();
  for (const char letter : switches) {
    for (const bool exact : {true, false}) {
      (void)app::SwitchPresent(letter, exact);
      (void)app::SwitchNumber(letter, exact);
      (void)app::SwitchText(letter, exact);
    }
  }
  (void)app::FirstSwitchOf("?HhCcDd");
  for (size_t i = 0; i <= app::PlainWordCount() + 1; ++i) (void)app::PlainWord(i);
  return 0;
}
