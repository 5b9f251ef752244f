/*
 * Keeps the buffer with one owner at a time, through taking, moving and release.
 */
#include "measure/read_buffer.h"

namespace measure {

namespace disk = host::disk;

ReadBuffer& ReadBuffer::operator=(ReadBuffer&& other) noexcept {
  if (this == &other) return *this;
  Release();
  buffer_ = other.buffer_;
  // Emptied so that the source's destructor does not release the block now held here.
  other.buffer_ = {};
  return *this;
}

bool ReadBuffer::Take() {
  if (buffer_.data == nullptr) buffer_ = disk::AllocateAligned(kTakenBytes);
  return buffer_.data != nullptr;
}

void ReadBuffer::Release() { disk::Release(buffer_); }

}  // namespace measure
