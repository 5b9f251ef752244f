#pragma once
// The buffer a run's reads land in, the run's own (in its MeasureContext):
// MaxSec sectors and room for their span rounded out to the drive's own
// larger sectors, aligned as direct reads need. Taken when the run starts
// (false: too little memory), given back when it is released or the run's
// context ends.
#include <cstddef>
#include <cstdint>

#include "host/disk.h"

namespace measure {

class ReadBuffer {
 public:
  // What Take asks of the memory: room for the largest read's span.
  static constexpr size_t kTakenBytes = host::disk::kLargestSpanBytes;

  ReadBuffer() = default;
  ~ReadBuffer() { Release(); }
  ReadBuffer(ReadBuffer&& other) noexcept : buffer_(other.buffer_) { other.buffer_ = {}; }
  ReadBuffer& operator=(ReadBuffer&& other) noexcept;
  ReadBuffer(const ReadBuffer&) = delete;
  ReadBuffer& operator=(const ReadBuffer&) = delete;

  bool Take();
  void Release();
  // nullptr until taken.
  uint8_t* Data() const { return buffer_.data; }
  size_t Bytes() const { return buffer_.bytes; }

 private:
  host::disk::AlignedBuffer buffer_;
};

}  // namespace measure
