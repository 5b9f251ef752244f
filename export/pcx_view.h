#pragma once
// The menu's View item once a file is known: the picture shown full screen
// until Enter, then back to the program's own text screen.
#include <string>

namespace exporter {

// Fades out, shows the file (or "Sorry... VGA only."), waits for Enter,
// fades back to the start-up colours and redraws the text screen with its
// title panel. A file that cannot be shown ends the program with its own
// message.
void ViewPcxFile(const std::string& name);

}  // namespace exporter
