#pragma once
// A test's run configuration with the given DOS command tail (and platform
// options), split as main splits its own.
#include <string_view>

#include "app/command_line.h"
#include "app/run_configuration.h"

namespace testsupport {

inline app::ParseResult UseCommandTail(app::RunConfiguration& configuration, std::string_view tail,
                                       const app::PlatformOptions& options = {}) {
  configuration = app::RunConfiguration{options, app::CommandLine(tail)};
  return configuration.command_line.SplitResult();
}

}  // namespace testsupport
