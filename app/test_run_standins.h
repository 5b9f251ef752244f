#pragma once
// Temporary: the stand-ins of a test run for the parts not built yet (the
// graph actions). Each is replaced by the real one as it lands.
#include <string>

namespace app {

void RunGraphActions(bool immediate, char drive_letter, const std::string& comment);
void ClearSavedFlags();

}  // namespace app
