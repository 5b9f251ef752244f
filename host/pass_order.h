#pragma once
// How the passes are made (--order): all passes of a block size before the
// next block size, or each pass a sweep through every block size. The one
// type the option, the measurement's plan and every record share.
#include <cstdint>

namespace host {

enum class PassOrder : uint8_t { Block, Sweep };

}  // namespace host
