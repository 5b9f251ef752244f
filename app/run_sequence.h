#pragma once
// One test run: reset, DOS check, setup, memory, calibration, measurement,
// graph actions.
#include <cstdint>

namespace app {

void TestRun();
// What the screen (and, in an unattended run, standard error) says after
// Esc stopped a test.
constexpr char kTestStoppedLine[] = "Test stopped by Esc.";

// The DOS major version below which the program refuses to run.
constexpr int kMinimumDosMajor = 4;

}  // namespace app
