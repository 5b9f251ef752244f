// The --keys script read from any text: keys or a clear error, never a
// crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pc/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const pc::keys::ScriptParse parse =
      pc::keys::ParseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size));
  // A good script's keys are each one code, or 0 and a scan code; a paste
  // is one or more characters.
  if (parse.error.empty()) {
    for (const pc::keys::ScriptKey& key : parse.keys)
      if (key.codes.empty() || (!key.paste && key.codes.size() > 2) || key.wait_ms < 0) std::abort();
  }
  return 0;
}
