#pragma once
// Shows a text file, in practice a test log, on the whole text screen and
// pages through it with the cursor keys until Esc. The whole file is held,
// however long.
#include <string>

namespace testlog {

constexpr size_t kViewerLineLength = 80;
constexpr int kViewerPageLines = 23;

// Loads, shows and releases. A file that cannot be opened, or holds no line,
// leaves the screen as it was.
void ViewLog(const std::string& file_name);

}  // namespace testlog
