/*
 * Answers the DOS version and free memory from machine.dos where an answer is set there, and
 * otherwise from a default version or the host's count. The setters copy what their pointer gives,
 * and null clears the answer.
 */
#include "pc/dos.h"

#include <algorithm>

#include "pc/virtual_pc.h"

namespace pc::dos {

namespace {
DosAnswers& Answers() { return machine.dos; }

uint64_t SystemFree() {
  return Answers().system_free_bytes ? *Answers().system_free_bytes : host::dos::AvailableBytes();
}

// The same held to 32 bits, as DOS's answers were.
uint32_t FreeHeldTo32Bits() {
  if (Answers().free_memory) return *Answers().free_memory;
  // Capped rather than cut off: 8 GB free answers 4294967295, where a plain cast would give 0.
  return static_cast<uint32_t>(std::min<uint64_t>(SystemFree(), 0xFFFFFFFFULL));
}

template <typename T>
void SetOrClear(std::optional<T>& answer, const T* given) {
  if (given != nullptr) answer = *given;
  else answer.reset();
}
}  // namespace

host::dos::Version DosVersion() { return Answers().version.value_or(host::dos::Version{}); }
void SetDosVersion(const host::dos::Version* version) { SetOrClear(Answers().version, version); }

uint32_t MaxAvail() { return FreeHeldTo32Bits(); }
uint32_t MemAvail() { return FreeHeldTo32Bits(); }
void SetFreeMemory(const uint32_t* bytes) { SetOrClear(Answers().free_memory, bytes); }
// A figure set for the 32-bit answers outranks the system count here too.
uint64_t FreeBytes() { return Answers().free_memory ? *Answers().free_memory : SystemFree(); }
void SetSystemFreeBytes(const uint64_t* bytes) { SetOrClear(Answers().system_free_bytes, bytes); }

}  // namespace pc::dos
