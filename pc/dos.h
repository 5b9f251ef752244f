#pragma once
// What DOS answers about itself: its version and its free memory. The
// machine answers 7.10 and what the system can really give, unless a test
// has set other answers (the virtual PC's `dos`, pc/dos_answers).
#include <cstdint>

#include "host/dos.h"

namespace pc::dos {

host::dos::Version DosVersion();
void SetDosVersion(const host::dos::Version* version);  // nullptr: the machine's own

// The largest free block and all free memory, in bytes, held to 32 bits.
uint32_t MaxAvail();
uint32_t MemAvail();
void SetFreeMemory(const uint32_t* bytes);   // nullptr: the system's own
// All free memory as the system counts it, not held to 32 bits (the figure
// set with SetFreeMemory when one is).
uint64_t FreeBytes();
void SetSystemFreeBytes(const uint64_t* bytes);   // nullptr: the system's own

}  // namespace pc::dos
