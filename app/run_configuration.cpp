/*
 * Holds one process-wide copy of the configuration: UseConfiguration overwrites it, Configuration
 * lends it read-only.
 */
#include "app/run_configuration.h"


namespace app {

namespace {
RunConfiguration configuration;
}  // namespace

const RunConfiguration& Configuration() { return configuration; }

void UseConfiguration(const RunConfiguration& given) {
  configuration = given;
}

}  // namespace app
