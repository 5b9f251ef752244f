// The platform's options on any arguments (one a line): a parse either
// fails with a reason or gives options that keep their rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/picture_outputs.h"
#include "app/platform_options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments(1);
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') arguments.emplace_back();
    // A key script's @FILE would read the named file: no files here.
    else arguments.back() += c == '@' ? 'a' : c;
  }
  const app::OptionsParse parse = app::ParseOptions(arguments);
  if (!parse.error.empty()) return 0;
  const app::PlatformOptions& o = parse.options;
  if (o.command_tail.size() > app::kMaxCommandTail) std::abort();
  // A drive named without a letter takes one that no other drive has.
  std::string given;
  for (const app::DriveOption& drive : o.drives) {
    if (drive.letter < 'A' || drive.letter > 'Z' || drive.path.empty()) std::abort();
    if (drive.letter_given) given += drive.letter;
  }
  std::string taken = given;
  for (const app::DriveOption& drive : o.drives) {
    if (drive.letter_given) continue;
    if (taken.find(drive.letter) != std::string::npos) std::abort();
    taken += drive.letter;
  }
  for (const std::string& picture : o.pictures)
    if (app::PictureFormatOf(picture) == app::PictureFormat::None) std::abort();
  if (o.passes < 0 || o.passes > app::kMaxRunPasses) std::abort();
  return 0;
}
