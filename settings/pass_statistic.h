#pragma once
// How the passes at one block size make its time (--statistic): their
// mean, or their median. The one type the option, the settings and every
// record share; its names are the option's values, in the type's order.
#include <array>
#include <cstdint>
#include <string_view>

namespace settings {

enum class PassStatistic : uint8_t { Mean, Median };
inline constexpr std::array<std::string_view, 2> kPassStatisticNames = {"mean", "median"};

}  // namespace settings
