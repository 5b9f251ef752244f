#pragma once
// Esc stops a running test. It is looked for between reads (never between
// the two timer readings of a timed read), in the pauses that follow them.
namespace measure {

// True, and from then on StopAsked(), when Esc is waiting; other keys
// typed meanwhile are dropped.
bool EscPressed();
bool StopAsked();
// A new run has not been stopped.
void ClearStop();

}  // namespace measure
