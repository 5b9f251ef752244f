// The window front-end where the program was built without SDL2: it never
// opens, so the terminal or headless front-end is used instead.
#include <string>

#include "frontend/frontend.h"

namespace frontend {

namespace {
bool OpenWindow(std::string& why_not) {
  why_not = "built without SDL2";
  return false;
}
void Nothing() {}
void PresentNothing(bool) {}
void PollNothing(int) {}
void ToneNothing(int, int) {}
}  // namespace

const FrontEnd& Window() {
  static const FrontEnd window{"window", OpenWindow, PresentNothing, PollNothing, Nothing, ToneNothing, Nothing, true};
  return window;
}

}  // namespace frontend
