#pragma once
// One test run: reset, DOS check, setup, memory, calibration, measurement,
// graph actions.
#include <cstdint>

namespace app {

void TestRun();

// The DOS major version below which the program refuses to run, and the
// read buffer it needs in one block.
constexpr int kMinimumDosMajor = 4;
constexpr uint32_t kReadBufferBytes = 127 * 512;

}  // namespace app
