#pragma once
// A front-end shows the virtual PC to a person and feeds it keys. Each is a
// table of functions, so the console and the program never know which one
// runs.
#include <string>

#include "frontend/choice.h"
#include "host/options.h"

namespace frontend {

using Kind = host::DisplayKind;

struct FrontEnd {
  const char* name = "";
  // Takes over the host display; false with a reason when it cannot.
  bool (*open)(std::string& why_not) = nullptr;
  // Shows what changed on the virtual PC since the last call (text cells,
  // frame, palette, cursor). With force, shows it now even if the front-end
  // would rather wait to keep a slow link free.
  void (*present)(bool force) = nullptr;
  // Takes the host's waiting input into the key queue, waiting at most
  // timeout_ms for some to arrive (0: only what is there).
  void (*poll)(int timeout_ms) = nullptr;
  // Waits for the start of the next vertical retrace.
  void (*wait_retrace)() = nullptr;
  void (*tone)(int frequency_hz, int duration_ms) = nullptr;
  // Gives the host display back as it was.
  void (*close)() = nullptr;
  // Cosmetic waits (fades, pauses on a finished screen) take real time.
  bool real_time = false;
};

// Chooses and opens the front-end (frontend/choice says how); a window that
// cannot open falls back to the terminal with one line saying why. False
// when none can be opened (the reason is in why_not).
bool Start(Kind kind, std::string& why_not, Audience audience = Audience::Script);
const FrontEnd& Active();
bool IsHeadless();
// Closes the active front-end once; later calls do nothing.
void Stop();

// The front-ends themselves.
const FrontEnd& Headless();
const FrontEnd& Terminal();
// The terminal front-end's next open draws on fd (the controlling terminal)
// in place of standard input and output; it closes fd when it closes.
void UseTerminalDevice(int fd);
// The window front-end; its open answers false where it was built without
// a window system.
const FrontEnd& Window();

}  // namespace frontend
