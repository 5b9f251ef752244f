#include "app/run_configuration.h"

#include "host/clock.h"
#include "host/printer.h"

namespace app {

namespace {
RunConfiguration configuration;
}  // namespace

const RunConfiguration& Configuration() { return configuration; }

void UseConfiguration(const RunConfiguration& given) {
  configuration = given;
  host::clock::SetPauseClock(given.platform.pause_clock);
  host::printer::ChooseDevice(given.platform.printer);
}

}  // namespace app
