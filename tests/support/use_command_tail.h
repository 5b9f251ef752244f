#pragma once
// A test's run configuration with the given DOS command tail (and platform
// options), handed over as main hands over its own.
#include <string_view>

#include "app/command_line.h"
#include "app/run_configuration.h"

namespace testsupport {

inline app::ParseResult UseCommandTail(std::string_view tail, const app::PlatformOptions& options = {}) {
  const app::RunConfiguration configuration{options, app::CommandLine(tail)};
  app::UseConfiguration(configuration);
  return configuration.command_line.SplitResult();
}

}  // namespace testsupport
