#pragma once
// The one place where the program's end is taken: the run, and whatever
// end was decided inside it (a host::ProgramEnd, a key script used up),
// handed to the shutdown chain. main returns what this returns.
#include <functional>

namespace app {

// Runs the program's body; returns the exit code for main to return, or
// ends the process as an ending signal would have.
int RunToTheEnd(const std::function<int()>& body);

}  // namespace app
