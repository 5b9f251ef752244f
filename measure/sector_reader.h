#pragma once
// Whole-sector reads of a drive below the file system, each giving its own
// error code, and the drive probe.
#include <cstdint>
#include <string>

#include "measure/read_buffer.h"
#include "measure/run_observer.h"

namespace measure {

// Reads count sectors from start of drive (0 = A:) into the run's read
// buffer. Gives 0, or the read's DOS-form error code (high byte BIOS
// status, low byte DOS error); a buffer not taken is a bad request.
[[nodiscard]] uint16_t ReadSectors(const ReadBuffer& buffer, uint8_t drive, int64_t start, uint16_t count);

// Reads the boot sector (callers pass start 0, count 1) into the read
// buffer's first sector, sets size_sectors and tells the observer of the
// drive (row 1 for the first drive of the list), with the notice of a drive
// that cannot be opened. Gives the read's error code, as ReadSectors does.
[[nodiscard]] uint16_t ProbeDrive(const ReadBuffer& buffer, uint8_t drive, int64_t start, uint16_t count, int row,
                                  RunObserver& observer, int64_t& size_sectors);

// After a failed read: a drive that cannot be opened gets one clear line
// (path, reason, what to do) through the observer, once.
void TellOpenNotice(uint8_t drive, RunObserver& observer);

// The size from a boot sector: its FAT parameter block where it has one,
// otherwise the device's own size in sectors.
int64_t SizeFromBootSector(const uint8_t* boot_sector, uint64_t device_sectors);

// The six cells of the title panel's size field: decimal megabytes while
// they fit, then GB, then TB.
std::string SizeFieldText(int64_t size_sectors);

// Whether the reads of drive letter come from the system's cache rather
// than the drive (false for a letter with no open drive).
bool ReadThroughCache(char letter);

// What a drive's record tells of the device behind its letter: its path,
// its model where known, its logical sector, and whether sectors 0 to read_end_sectors - 1 hold
// holes of an image file. The defaults for a letter with no open drive.
struct DeviceFacts {
  std::string path;
  std::string model;
  uint32_t logical_sector_bytes = 512;
  bool holes = false;
};
DeviceFacts FactsOfDevice(char letter, int64_t read_end_sectors);

// The word shown once on the progress row of a drive whose reads come from
// the system's cache rather than the drive.
std::string CachedNoticeText(char letter);

}  // namespace measure
