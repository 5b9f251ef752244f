#pragma once
// Esc stops a running test. It is looked for between reads (never between
// the two timer readings of a timed read), in the pauses that follow them.
// Each run has its own: a new run has not been stopped.
namespace measure {

class StopKey {
 public:
  // True, and from then on Asked(), when Esc is waiting; other keys typed
  // meanwhile are dropped.
  bool EscPressed();
  bool Asked() const { return asked_; }

 private:
  bool asked_ = false;
};

}  // namespace measure
