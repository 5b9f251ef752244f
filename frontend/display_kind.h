#pragma once
// Which front-end shows the program (--display; auto: a window when a
// display is reachable, else the terminal, else none). Its names are the
// option's values, in the type's order.
#include <array>
#include <cstdint>
#include <string_view>

namespace frontend {

enum class DisplayKind : uint8_t { Auto, Window, Terminal, Headless };
inline constexpr std::array<std::string_view, 4> kDisplayKindNames = {"auto", "window", "terminal", "headless"};

}  // namespace frontend
