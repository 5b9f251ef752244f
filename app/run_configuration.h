#pragma once
// The run's configuration: the platform's options and the DOS command line
// as split, built once in main before anything is shown and never changed
// while the program runs. (settings::program is the record the menu
// changes.)
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/platform_options.h"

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
  PlatformOptions platform;
  CommandLine command_line;
};

// The configuration of this run.
const RunConfiguration& Configuration();
// Main's one hand-over of the configuration, before the run (a test hands
// over its own). It sets nothing else: main sets the waits' pause clock and
// the printer from the options itself, and a test keeps the clock it chose.
void UseConfiguration(const RunConfiguration& configuration);

}  // namespace app
