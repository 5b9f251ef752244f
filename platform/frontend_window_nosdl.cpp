// Without SDL2 at build time there is no window to open.
#include "platform/frontend.h"

namespace platform::frontend {

namespace {
bool OpenNoWindow(std::string& why_not) {
  why_not = "this build has no window support (SDL2 was not found when it was built)";
  return false;
}
void Nothing(bool) {}
void NoPoll(int) {}
void NoRetrace() {}
void NoTone(int, int) {}
void NoClose() {}
const FrontEnd kNoWindow{"window", OpenNoWindow, Nothing, NoPoll, NoRetrace, NoTone, NoClose, true};
}  // namespace

const FrontEnd& Window() { return kNoWindow; }

}  // namespace platform::frontend
