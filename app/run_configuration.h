#pragma once
// The run's configuration: the platform's options and the DOS command line
// as split, built once in main before anything is shown and never changed
// while the program runs. (The settings are the record the menu changes.)
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/options.h"

namespace app {

constexpr int32_t NoNumber = INT32_MIN;        // no number was written
constexpr int32_t DashNumber = INT32_MIN + 1;  // the number was a lone "-"

constexpr char kFirstSwitch = '*';   // 42
constexpr char kLastSwitch = 'z';    // 122

struct SwitchEntry {
  bool present = false;
  int32_t number = NoNumber;
  bool has_text = false;
  std::string text;
};

// The DOS command line split (app/command_line).
struct CommandLine {
  std::string tail;  // as handed over, for the second stage
  std::array<SwitchEntry, kLastSwitch - kFirstSwitch + 1> switches{};
  std::vector<std::string> plain_words;
};

struct RunConfiguration {
  host::PlatformOptions platform;
  CommandLine command_line;
};

}  // namespace app
