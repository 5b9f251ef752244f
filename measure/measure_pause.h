#pragma once
// The real-time pause after every timed read or read pair of the
// calibration and the measurement. Tests replace it to see the pauses
// without waiting them out.
namespace measure {

using PauseFunction = void (*)(int ms);
extern PauseFunction pause_ms;
PauseFunction DefaultPause();

}  // namespace measure
