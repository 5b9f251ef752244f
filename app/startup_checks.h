#pragma once
// What the command line names, looked at before anything is shown: a drive
// that is not there or is neither a file nor a block device, a snap folder
// that cannot take files. A script learns at once (exit code 1).
#include <string>

#include "app/platform_options.h"

namespace app {

// Empty when all is well, else the line for standard error.
std::string StartUpRefusal(const PlatformOptions& options);

}  // namespace app
