#pragma once
// The progress of a long run, as one line of text: the front-ends show it
// in the terminal's or the window's title, or on a headless run's standard
// error. The program sets it; the front-ends only read it, so the
// measurement never calls a front-end.
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

struct ProgressLine {
  std::string text;         // empty when no run is going
  uint64_t generation = 0;  // one more at every change
};

void SetProgress(std::string_view text);
const ProgressLine& Progress();

}  // namespace host
