#include "host/utc_offset.h"

#include <time.h>

namespace host::clock {

int UtcOffsetMinutes(const DateTime& local) {
  tm fields{};
  fields.tm_year = local.year - 1900;
  fields.tm_mon = local.month - 1;
  fields.tm_mday = local.day;
  fields.tm_hour = local.hour;
  fields.tm_min = local.minute;
  fields.tm_sec = local.second;
  fields.tm_isdst = -1;   // the zone's rules say whether summer time holds
  if (mktime(&fields) == static_cast<time_t>(-1)) return 0;
  return static_cast<int>(fields.tm_gmtoff / 60);
}

}  // namespace host::clock
