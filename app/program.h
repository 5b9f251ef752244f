#pragma once
// Start-up, the main loop of test runs, and the normal end.
#include <memory>

#include "app/program_records.h"
#include "frontend/frontend.h"
#include "measure/measure_context.h"

namespace app {

// Runs the program over its records (made by main, configured) and returns
// the exit code of its normal end; every other end is a host::ProgramEnd thrown to main. The front-end
// it opens goes to the caller, so that it outlives the run: the shutdown
// chain that ends the program snaps its last screen and closes it.
int RunProgram(Program& program, std::unique_ptr<frontend::FrontEnd>& front_end);

// The stop line of a fatal stop shows on the text screen (and on standard
// error when headless), as the program sets it at its start.
void ShowStopLinesOnScreen();

// The start-up steps after the command line: timer, text mode, flags, the
// VGA check, the palettes, the passes and read mode. Returns the clock every
// run is timed on: the interval timer with the cost of a reading it measured.
measure::RunClock StartUp(Program& program);
// Runs test runs on the clock until the user quits or an unattended run is
// done.
void MainLoop(Program& program, const measure::RunClock& clock);
// The normal end: farewell screen, palette back; returns the exit code (0,
// or 1 for an unattended run that left a drive without a result).
int NormalEnd(const Program& program);

}  // namespace app
