// Temporary stand-ins, replaced as the graph actions land.
#include "app/test_run_standins.h"

#include "app/test_settings.h"
#include "graph/graph_actions.h"
#include "platform/text_console.h"

namespace app {

void RunGraphActions(bool immediate, char drive_letter, const std::string& comment) {
  graph::GraphActions(immediate, drive_letter, comment);
}

void ClearSavedFlags() {
  graph::PcxSaved = false;
  graph::EpsSaved = false;
}

}  // namespace app
