#pragma once
// The run's configuration: the platform's options and the DOS command line
// as split, built once in main before anything is shown and never changed
// while the program runs. (settings::program is the record the menu
// changes.)
#include "app/command_line.h"
#include "app/platform_options.h"

namespace app {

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
