#pragma once
// The reads of a map: one drive read from byte 0 to its own last byte, a
// span at a time, by 64-bit byte positions, into a buffer of the map's own
// aligned for direct reads (the sector reader's buffer is not touched).
// The drive is the table's, opened read-only: nothing here writes.
#include <cstddef>
#include <cstdint>

#include "host/disk.h"

namespace host::disk {

class MapReader {
 public:
  // A buffer for reads of up to largest_bytes.
  MapReader(Drive& drive, size_t largest_bytes);
  ~MapReader();
  MapReader(const MapReader&) = delete;
  MapReader& operator=(const MapReader&) = delete;

  // False when the buffer could not be had: nothing can be read.
  bool Ready() const { return buffer_.data != nullptr; }
  // Reads bytes (at most largest_bytes) from first_byte: 0, or the read's
  // DOS-form code. An ending signal that cut the read short ends the
  // program here, as it would any read.
  uint16_t Read(uint64_t first_byte, size_t bytes);

 private:
  Drive& drive_;
  AlignedBuffer buffer_;
  size_t largest_bytes_;
};

}  // namespace host::disk
