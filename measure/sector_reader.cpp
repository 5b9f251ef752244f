// Whole-sector reads below the file system, each giving its error code, and
// the drive probe that tells the run's observer of a drive before its
// calibration.
#include "measure/sector_reader.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/disk.h"
#include "measure/rate_curve.h"

namespace measure {

namespace {

namespace disk = host::disk;

// Boot sector fields (little-endian), of its BIOS parameter block:
//   0Bh  16 bits  bytes per sector
//   13h  16 bits  total sectors, 0 when the volume needs the 32-bit field
//   20h  32 bits  total sectors of a large volume
//   1FEh 55h AAh  signature
constexpr int kBytesPerSectorAt = 0x0B;
constexpr int kTotalSectors16At = 0x13;
constexpr int kTotalSectors32At = 0x20;
constexpr int kSignatureAt = 510;

uint32_t Little16(const uint8_t* at) { return uint32_t{at[0]} | uint32_t{at[1]} << 8; }
uint32_t Little32(const uint8_t* at) { return Little16(at) | Little16(at + 2) << 16; }

constexpr size_t kSizeFieldCells = 6;   // the title panel's size field

}  // namespace

void TellOpenNotice(uint8_t drive, RunObserver& observer) {
  const std::string notice = disk::TakeOpenNotice(drive);
  if (!notice.empty()) observer.ShowNotice(notice);
}

// The caller's two timer readings stand right around this call, so it does
// no more than hand the request on and give its code back; nobody looks at
// the bytes, so a drive of larger sectors reads its rounded-up span into
// the buffer and copies nothing.
uint16_t ReadSectors(const ReadBuffer& buffer, uint8_t drive, int64_t start, uint16_t count) {
  uint8_t* const data = buffer.Data();
  if (start < 0 || count > MaxSec || data == nullptr) [[unlikely]]
    return start < 0 ? disk::kSectorNotFound : disk::kBadRequest;
  return disk::AbsoluteReadSpan(drive, static_cast<uint64_t>(start), count, data, buffer.Bytes());
}

int64_t SizeFromBootSector(const uint8_t* boot_sector, uint64_t device_sectors) {
  const bool fat_parameters = boot_sector[kSignatureAt] == 0x55 && boot_sector[kSignatureAt + 1] == 0xAA &&
                              Little16(boot_sector + kBytesPerSectorAt) == disk::kSectorBytes;
  if (fat_parameters) {
    const uint32_t total16 = Little16(boot_sector + kTotalSectors16At);
    if (total16 != 0) return total16;
    const uint32_t total32 = Little32(boot_sector + kTotalSectors32At);
    // Both zero: a volume of another kind in the same layout (NTFS keeps
    // its size elsewhere); the device knows better.
    if (total32 != 0) return total32;
  }
  return static_cast<int64_t>(device_sectors);
}

std::string SizeFieldText(int64_t size_sectors) {
  static constexpr const char* kUnits[] = {"MB", "GB", "TB", "PB", "EB", "ZB"};
  double value = size_sectors > 0 ? static_cast<double>(size_sectors) * disk::kSectorBytes / 1e6 : 0.0;
  size_t unit = 0;
  // Whole numbers of up to three digits; below 10 of the larger units, one
  // decimal, so that 1.5 GB does not read as 1 GB.
  while (std::round(value) > 999.0 && unit + 1 < std::size(kUnits)) {
    value /= 1000.0;
    ++unit;
  }
  char text[32];
  if (unit > 0 && std::round(value * 10.0) < 100.0)
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  else
    std::snprintf(text, sizeof text, "%.0f %s", std::round(value), kUnits[unit]);
  std::string field = text;
  field.resize(kSizeFieldCells, ' ');
  return field;
}

bool ReadThroughCache(char letter) {
  const disk::DriveEntry* entry = disk::FindDrive(letter);
  return entry != nullptr && entry->drive && entry->drive->Cached();
}

DeviceFacts FactsOfDevice(char letter, int64_t read_end_sectors) {
  DeviceFacts facts;
  const disk::DriveEntry* entry = disk::FindDrive(letter);
  if (entry == nullptr) return facts;
  facts.path = entry->path;
  facts.model = entry->model;
  if (!entry->drive) return facts;
  facts.logical_sector_bytes = entry->drive->LogicalSectorBytes();
  if (read_end_sectors > 0) facts.holes = entry->drive->Holes(0, static_cast<uint64_t>(read_end_sectors));
  return facts;
}

std::string CachedNoticeText(char letter) {
  return std::string("Drive ") + letter + ": is read through the system's cache: its figures are not the drive's.";
}

uint16_t ProbeDrive(const ReadBuffer& buffer, uint8_t drive, int64_t start, uint16_t count, int row,
                    RunObserver& observer, int64_t& size_sectors) {
  // A drive that cannot be opened says why on its own progress row, not
  // wherever the cursor happens to stand now.
  const std::string open_notice = disk::TakeOpenNotice(drive);

  // The boot sector lands in the buffer's first sector; without a buffer
  // the drive's size is the device's.
  uint8_t boot_sector[disk::kSectorBytes] = {};
  uint16_t code = disk::kBadRequest;   // the probe reads one sector
  if (start >= 0 && count <= 1 && buffer.Data() != nullptr) {
    std::memset(buffer.Data(), 0, disk::kSectorBytes);
    code = disk::AbsoluteRead(drive, static_cast<uint64_t>(start), count, buffer.Data());
    std::memcpy(boot_sector, buffer.Data(), sizeof boot_sector);
  }
  size_sectors = SizeFromBootSector(boot_sector, disk::DriveSizeSectors(drive));
  observer.DriveProbed({static_cast<char>('A' + drive), row, size_sectors, open_notice});
  return code;
}

}  // namespace measure
