#pragma once
// The offset from UTC of a local date and time, as the system's time zone
// has it then (summer time included).
#include "host/clock.h"

namespace host::clock {

// Minutes east of UTC, e.g. 60 for "+01:00"; 0 when the system cannot say.
int UtcOffsetMinutes(const DateTime& local);

}  // namespace host::clock
