// Temporary: the terminal front-end proper replaces this file.
#include "platform/frontend.h"

namespace platform::frontend {

namespace {
bool OpenNoTerminal(std::string& why_not) {
  why_not = "the terminal front-end is not built yet";
  return false;
}
void Nothing(bool) {}
void NoPoll(int) {}
void NoRetrace() {}
void NoTone(int, int) {}
void NoClose() {}
const FrontEnd kNoTerminal{"terminal", OpenNoTerminal, Nothing, NoPoll, NoRetrace, NoTone, NoClose, true};
}  // namespace

const FrontEnd& Terminal() { return kNoTerminal; }

}  // namespace platform::frontend
