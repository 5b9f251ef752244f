#pragma once
// The machine's DOS answers as a test sets them in place of the system's:
// part of the virtual PC's record, as DOS is part of the machine the
// program runs on. Empty: the system's own answer.
#include <cstdint>
#include <optional>

#include "host/dos.h"

namespace pc {

struct DosAnswers {
  std::optional<host::dos::Version> version;
  std::optional<uint32_t> free_memory;         // held to 32 bits, as DOS answered
  std::optional<uint64_t> system_free_bytes;   // as the system counts it
};

}  // namespace pc
