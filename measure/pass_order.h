#pragma once
// How the passes are made (--order): all passes of a block size before the
// next block size, or each pass a sweep through every block size. The one
// type the option, the measurement's plan and every record share; its
// names are the option's values, in the type's order.
#include <array>
#include <cstdint>
#include <string_view>

namespace measure {

enum class PassOrder : uint8_t { Block, Sweep };
inline constexpr std::array<std::string_view, 2> kPassOrderNames = {"block", "sweep"};

}  // namespace measure
