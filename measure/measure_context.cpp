#include "measure/measure_context.h"

#include "measure/interval_timer.h"
#include "pc/text_console.h"

namespace measure {

RunClock ProgramClock() { return {ReadTimer, pc::con::Delay, ReadTimerStamp}; }

}  // namespace measure
