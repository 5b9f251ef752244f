#pragma once
// What DOS answered about itself: its version and its free memory. The
// platform answers 7.10 and what the system can really give; tests can
// set other answers.
#include <cstdint>

namespace host::dos {

struct Version {
  int major = 7;
  int minor = 10;
};
Version DosVersion();
void SetDosVersion(const Version* version);  // nullptr: the platform's own

// The largest free block and all free memory, in bytes, held to 32 bits.
uint32_t MaxAvail();
uint32_t MemAvail();
void SetFreeMemory(const uint32_t* bytes);   // nullptr: the system's own
// All free memory as the system counts it, not held to 32 bits (the figure
// set with SetFreeMemory when one is).
uint64_t FreeBytes();
void SetSystemFreeBytes(const uint64_t* bytes);   // nullptr: the system's own

}  // namespace host::dos
