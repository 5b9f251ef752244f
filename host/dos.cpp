/*
 * Gives the memory available in bytes from the MemAvailable line of /proc/meminfo, or sysinfo's
 * free memory when that yields nothing; 0 means that neither source answered.
 */
#include "host/dos.h"

#include <sys/sysinfo.h>

#include <cstdio>
#include <string_view>

namespace host::dos {

uint64_t AvailableBytes() {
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
    // freeram counts units of mem_unit bytes and is widened before the multiplication.
    if (sysinfo(&info) == 0) available = static_cast<unsigned long long>(info.freeram) * info.mem_unit;
  }
  return available;
}

}  // namespace host::dos
