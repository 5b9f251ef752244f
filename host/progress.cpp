/*
 * Holds the one progress line; setting equal text leaves its generation as it was.
 */
#include "host/progress.h"

namespace host {

namespace {
ProgressLine line;
}

void SetProgress(std::string_view text) {
  if (text == line.text) return;
  line.text.assign(text);
  ++line.generation;
}

const ProgressLine& Progress() { return line; }

}  // namespace host
