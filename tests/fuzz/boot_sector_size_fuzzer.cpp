// The drive's size read from its boot sector: the first seven bytes are the
// device's own size in sectors (little-endian, below 2^56 as a device's
// byte count in 64 bits allows), the rest the boot sector (cut short or
// padded with zeros to 512 bytes). The size is the FAT parameter block's
// when the sector has one, otherwise the device's; the title panel's size
// field made from it is always its six cells.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "measure/sector_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kSizeBytes = 7;
  if (size < kSizeBytes) return 0;
  uint64_t device_sectors = 0;
  for (size_t k = 0; k < kSizeBytes; ++k) device_sectors |= static_cast<uint64_t>(data[k]) << (8 * k);
  std::array<uint8_t, 512> boot_sector{};
  std::memcpy(boot_sector.data(), data + kSizeBytes, std::min(size - kSizeBytes, boot_sector.size()));

  const int64_t size_sectors = measure::SizeFromBootSector(boot_sector.data(), device_sectors);
  const bool from_device = size_sectors == static_cast<int64_t>(device_sectors);
  const bool from_parameters = size_sectors > 0 && size_sectors <= int64_t{UINT32_MAX} &&
                               boot_sector[510] == 0x55 && boot_sector[511] == 0xAA;
  if (!from_device && !from_parameters) std::abort();
  if (measure::SizeFieldText(size_sectors).size() != 6) std::abort();
  return 0;
}
