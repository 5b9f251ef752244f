#pragma once
// A key script kept in a file (--keys=@FILE): a plain file of at most
// 1 MiB, read whole; a pipe or a device could hold the start-up for ever or
// feed it without end.
#include <string>

namespace host {

// Reads the script into keys, its final line end taken off (that is no
// key). Why it could not be read, or empty.
std::string ReadKeyScriptFile(const std::string& path, std::string& keys);

}  // namespace host
