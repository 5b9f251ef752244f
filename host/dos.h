#pragma once
// What the system answers in DOS's stead: the version it stands in for and
// the memory it can really give. The machine's answers, which a test can
// replace, are the virtual PC's (pc/dos).
#include <cstdint>

namespace host::dos {

struct Version {
  int major = 7;
  int minor = 10;
};

// All free memory as the system counts it: the kernel's estimate of the
// memory available, not held to 32 bits.
uint64_t AvailableBytes();

}  // namespace host::dos
