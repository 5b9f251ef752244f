#include "host/dos.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace host::dos {

namespace {
// What a test gives in place of the system's answers (nullptr: the system's).
struct Overrides {
  const Version* version = nullptr;
  const uint32_t* memory = nullptr;
  const uint64_t* system_free = nullptr;
};
Overrides overrides;

// What the system can really give: the kernel's estimate of available
// memory.
uint64_t AvailableBytes() {
  if (overrides.system_free != nullptr) return *overrides.system_free;
  unsigned long long available = 0;
  if (FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
    char key[64];
    unsigned long long kb = 0;
    while (std::fscanf(meminfo, "%63s %llu kB", key, &kb) == 2) {
      if (std::string_view(key) == "MemAvailable:") {
        available = kb * 1024ULL;
        break;
      }
    }
    std::fclose(meminfo);
  }
  if (available == 0) {
    struct sysinfo info {};
    if (sysinfo(&info) == 0) available = static_cast<unsigned long long>(info.freeram) * info.mem_unit;
  }
  return available;
}

// The same held to 32 bits, as DOS's answers were.
uint32_t SystemFreeBytes() { return static_cast<uint32_t>(std::min<uint64_t>(AvailableBytes(), 0xFFFFFFFFULL)); }
}  // namespace

Version DosVersion() { return overrides.version != nullptr ? *overrides.version : Version{}; }
void SetDosVersion(const Version* version) { overrides.version = version; }

uint32_t MaxAvail() { return overrides.memory != nullptr ? *overrides.memory : SystemFreeBytes(); }
uint32_t MemAvail() { return overrides.memory != nullptr ? *overrides.memory : SystemFreeBytes(); }
void SetFreeMemory(const uint32_t* bytes) { overrides.memory = bytes; }
uint64_t FreeBytes() { return overrides.memory != nullptr ? *overrides.memory : AvailableBytes(); }
void SetSystemFreeBytes(const uint64_t* bytes) { overrides.system_free = bytes; }

}  // namespace host::dos
