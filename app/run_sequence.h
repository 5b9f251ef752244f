#pragma once
// One test run: reset, DOS check, setup, memory, calibration, measurement,
// graph actions.
#include <cstdint>

namespace app {

void TestRun();

// The DOS major version below which the program refuses to run.
constexpr int kMinimumDosMajor = 4;

}  // namespace app
