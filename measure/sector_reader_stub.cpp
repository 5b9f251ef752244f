// Temporary: the sector reader proper replaces this file.
#include "measure/sector_reader.h"

#include "platform/disk.h"

namespace measure {

// Holds the code of the latest failed read; a read that succeeds leaves it as it was.
uint16_t DiskError = 0;
namespace {
platform::disk::AlignedBuffer read_buffer;
}

bool TakeReadBuffer() {
  read_buffer = platform::disk::AllocateAligned(127 * 512);
  return read_buffer.data != nullptr;
}
void ReleaseReadBuffer() { platform::disk::Release(read_buffer); }

// Every read lands at the start of the one shared buffer, over the bytes of the read before, so
// TakeReadBuffer comes first.
void ReadSectors(uint8_t drive, int64_t start, uint16_t count) {
  const uint16_t error = platform::disk::AbsoluteRead(drive, static_cast<uint64_t>(start), count, read_buffer.data);
  if (error != 0) DiskError = error;
}

// Reads no sector: the size comes from the device alone, whatever start and count are.
void ProbeDrive(uint8_t drive, int64_t, uint16_t, int, int64_t& size_sectors) {
  size_sectors = static_cast<int64_t>(platform::disk::DriveSizeSectors(drive));
}

int64_t SizeFromBootSector(const uint8_t*, uint64_t device_sectors) { return static_cast<int64_t>(device_sectors); }
std::string SizeFieldText(int64_t) { return "0   MB"; }

}  // namespace measure
