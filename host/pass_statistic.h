#pragma once
// How the passes at one block size make its time (--statistic): their
// mean, or their median. The one type the option, the settings and every
// record share.
#include <cstdint>

namespace host {

enum class PassStatistic : uint8_t { Mean, Median };

}  // namespace host
