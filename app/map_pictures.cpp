/*
 * Closes a map's graph in a fixed order: the unattended wait, the picture files, then the closing
 * actions, the same drive letter and comment labelling both pictures and saves.
 */
#include "app/map_pictures.h"

#include <string>

#include "app/picture_outputs.h"
#include "app/program_stops.h"
#include "graph/graph_actions.h"
#include "pc/text_console.h"

namespace app {

void FinishMapGraph(Program& program, const graph::MapGraph& map) {
  // This exit also skips the picture files, which are taken from whatever is on screen.
  if (!map.Shown()) return;
  const bool unattended = program.settings.unattended;
  if (unattended) pc::con::CosmeticDelay(5000);
  const char letter = map.FirstLetter();
  const std::string comment = map.FirstComment();
  WriteRunPictures(program.configuration.platform.pictures, letter, comment);
  StopOnExportFailure(graph::OfferGraphActions(program.palettes, unattended, letter, comment));
}

}  // namespace app
