#include "host/map_reader.h"

#include "host/stop_signals.h"

namespace host::disk {

namespace {
// Room for a read rounded up to the largest sector a drive has.
constexpr size_t kRoundingBytes = 4096;
}  // namespace

MapReader::MapReader(Drive& drive, size_t largest_bytes)
    : drive_(drive), buffer_(AllocateAligned(largest_bytes + kRoundingBytes)), largest_bytes_(largest_bytes) {}

MapReader::~MapReader() { Release(buffer_); }

uint16_t MapReader::Read(uint64_t first_byte, size_t bytes) {
  if (!Ready() || bytes == 0 || bytes > largest_bytes_) return kBadRequest;
  const uint16_t code = drive_.ReadBytes(first_byte, bytes, buffer_.data);
  // A read an ending signal cut short is no fault of the drive's.
  if (code != 0) stop_signals::StopIfDue();
  return code;
}

}  // namespace host::disk
