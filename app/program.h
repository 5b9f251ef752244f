#pragma once
// Start-up, the main loop of test runs, and the normal end.
#include "host/options.h"

namespace app {

// Runs the program for the options given; returns only through the end of
// the program (the exit code of a normal end is 0).
[[noreturn]] void RunProgram(const host::PlatformOptions& options);

// The stop line of a fatal stop shows on the text screen (and on standard
// error when headless), as the program sets it at its start.
void ShowStopLinesOnScreen();

// The start-up steps after the command line: timer, text mode, flags, the
// random generator, the VGA check, the palettes, the passes and read mode.
void StartUp();
// Runs test runs until the user quits or an unattended run is done.
void MainLoop();
// The normal end: farewell screen, palette back, exit code 0.
[[noreturn]] void NormalEnd();

}  // namespace app
