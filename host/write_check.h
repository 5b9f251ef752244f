#pragma once
// Whether a file can be written where the program will write it later,
// asked before a run spends its minutes: DOS codes, kOk when it can.
#include <string>

namespace host::files {

// A file that exists opens for appending (and is left as it was); one that
// does not could be created in its folder.
int CheckAppendable(const std::string& path);
// A new file could be created in the folder.
int CheckFolderTakesFiles(const std::string& folder);

}  // namespace host::files
