#include "app/program_end.h"

#include <cstdio>

#include "host/shutdown.h"
#include "pc/keyboard.h"

namespace app {

int RunToTheEnd(const std::function<int()>& body) {
  host::ProgramEnd end;
  try {
    end.exit_code = body();
  } catch (const host::ProgramEnd& decided) {
    end = decided;
  } catch (const pc::keyboard::KeysExhausted&) {
    // A headless run whose script is used up can never go on.
    std::fputs("keys exhausted\n", stderr);
    end.exit_code = host::kProgramFatalCode;
  }
  // An end decided inside the shutdown chain takes over; the chain does not
  // run twice.
  for (;;) {
    try {
      return host::FinishProgram(end);
    } catch (const host::ProgramEnd& later) {
      end = later;
    }
  }
}

}  // namespace app
