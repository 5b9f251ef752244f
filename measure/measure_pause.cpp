/*
 * Holds the replaceable pause, which starts as the console's delay.
 */
#include "measure/measure_pause.h"

#include "pc/text_console.h"

namespace measure {

PauseFunction pause_ms = pc::con::Delay;

PauseFunction DefaultPause() { return pc::con::Delay; }

}  // namespace measure
