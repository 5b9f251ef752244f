#pragma once
// The run's configuration: the platform's options and the DOS command line
// as split, built once in main before anything is shown and never changed
// while the program runs. (The settings are the record the menu changes.)
#include "app/command_line.h"
#include "app/platform_options.h"

namespace app {

struct RunConfiguration {
  PlatformOptions platform;
  CommandLine command_line;
};

}  // namespace app
