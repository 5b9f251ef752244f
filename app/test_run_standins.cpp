// Temporary stand-ins, replaced as the graph actions land.
#include "app/test_run_standins.h"

#include "app/test_settings.h"
#include "platform/text_console.h"

namespace app {

namespace con = platform::con;

void RunGraphActions(bool immediate, char, const std::string&) {
  if (!immediate) con::ReadKey();
}

void ClearSavedFlags() {}

}  // namespace app
