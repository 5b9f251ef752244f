#include "host/dos.h"

#include <sys/sysinfo.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace host::dos {

namespace {
const Version* version_override = nullptr;
const uint32_t* memory_override = nullptr;
const uint64_t* system_free_override = nullptr;

// What the system can really give: the kernel's estimate of available
// memory.
uint64_t AvailableBytes() {
  if (system_free_override != nullptr) return *system_free_override;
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

Version DosVersion() { return version_override != nullptr ? *version_override : Version{}; }
void SetDosVersion(const Version* version) { version_override = version; }

uint32_t MaxAvail() { return memory_override != nullptr ? *memory_override : SystemFreeBytes(); }
uint32_t MemAvail() { return memory_override != nullptr ? *memory_override : SystemFreeBytes(); }
void SetFreeMemory(const uint32_t* bytes) { memory_override = bytes; }
uint64_t FreeBytes() { return memory_override != nullptr ? *memory_override : AvailableBytes(); }
void SetSystemFreeBytes(const uint64_t* bytes) { system_free_override = bytes; }

}  // namespace host::dos
