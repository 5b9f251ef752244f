#pragma once
// Standard output as a script reads it: a write that failed (a full disk, a
// closed pipe, /dev/full) must not pass for success.
#include <string>

namespace host {

// Writes text to standard output and flushes it; empty, or why it failed
// ("cannot write to standard output: No space left on device").
std::string WriteStandardOutput(const std::string& text);

// Flushes what standard output holds; empty, or why a write to it failed,
// now or before.
std::string StandardOutputProblem();

}  // namespace host
