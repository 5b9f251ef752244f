// Drives on Linux: a block device or an image file behind a drive letter.
// Always opened read-only. Reads go below the page cache (O_DIRECT) where
// the file system allows it, so that a test measures the drive and not
// memory; a file system that refuses direct reads, or one that lives in
// memory anyway (tmpfs, ramfs), is read through the cache and the drive is
// marked Cached. So is a loop device whose backing file lives in memory or
// that does not read its file direct.
//
// Direct reads need the file offset, the length and the memory address
// aligned to the device's logical block (4096 bytes on many newer disks).
// A request that is not aligned so is read in the smallest aligned span
// that holds it, into a scratch buffer of the drive's own, and copied out;
// a timed read (ReadSpan) reads that span into the caller's own buffer and
// copies nothing.
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "host/disk.h"
#include "host/disk_linux.h"
#include "host/stop_signals.h"

namespace host::disk {
namespace {

// Every read buffer is aligned to a page: more than any device asks for.
constexpr size_t kBufferAlignBytes = 4096;
// What direct reads of a file ask for when the kernel does not say.
constexpr uint32_t kDefaultBlockBytes = 512;
constexpr uint32_t kLargeBlockBytes = 4096;
// The scratch span made at open: the largest request the program makes
// with a block of slack on either side.
constexpr size_t kScratchStartBytes = kLargestSpanBytes;

uint64_t RoundDown(uint64_t value, uint64_t unit) { return value / unit * unit; }
uint64_t RoundUp(uint64_t value, uint64_t unit) { return (value + unit - 1) / unit * unit; }

// Whether bytes [first, end) of the file open as fd hold a hole, as far as
// the file reaches. Moves the file offset, which no read here relies on.
bool HolesIn(int fd, uint64_t first, uint64_t end) {
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const uint64_t file_bytes = static_cast<uint64_t>(st.st_size);
  end = std::min(end, file_bytes);
  if (first >= end) return false;
  const off_t hole = ::lseek(fd, static_cast<off_t>(first), SEEK_HOLE);
  if (hole >= 0) return static_cast<uint64_t>(hole) < end;
  // No word on the range: fewer blocks than the length means holes.
  return static_cast<uint64_t>(st.st_blocks) * 512 < file_bytes;
}

class LinuxDrive final : public Drive {
 public:
  LinuxDrive(int fd, uint64_t size_bytes, uint32_t block_bytes, uint32_t memory_align_bytes, bool direct,
             bool cached, bool block_device, std::optional<LoopBacking> loop)
      : fd_(fd),
        size_bytes_(size_bytes),
        size_sectors_(size_bytes / kSectorBytes),
        block_bytes_(block_bytes),
        memory_align_bytes_(memory_align_bytes),
        logical_sector_bytes_(block_device ? block_bytes : kSectorBytes),
        direct_(direct),
        cached_(cached),
        block_device_(block_device),
        loop_(std::move(loop)) {}
  ~LinuxDrive() override {
    ::close(fd_);
    Release(scratch_);
  }
  LinuxDrive(const LinuxDrive&) = delete;
  LinuxDrive& operator=(const LinuxDrive&) = delete;

  uint16_t Read(uint64_t start, uint32_t count, uint8_t* buffer) override {
    if (start >= size_sectors_ || count > size_sectors_ - start) return kSectorNotFound;
    const uint64_t offset = start * kSectorBytes;
    const size_t bytes = size_t{count} * kSectorBytes;
    if (!direct_ || Aligned(offset, bytes, buffer)) {
      const int error = ReadAll(offset, bytes, buffer);
      // A file on a disk with 4096-byte blocks may refuse 512-byte direct
      // reads although the kernel could not tell us at open: read it in
      // larger blocks from now on.
      if (error != EINVAL || !direct_ || block_bytes_ >= kLargeBlockBytes) return Code(error);
      block_bytes_ = kLargeBlockBytes;
    }
    return ReadBounced(offset, bytes, buffer);
  }
  // A request that is not aligned to the drive's blocks reads its aligned
  // span straight into the caller's buffer where it fits there: the copy
  // out of the scratch span that Read makes would fall inside a timed read.
  uint16_t ReadSpan(uint64_t start, uint32_t count, uint8_t* buffer, size_t buffer_bytes) override {
    if (start >= size_sectors_ || count > size_sectors_ - start) return kSectorNotFound;
    const uint64_t offset = start * kSectorBytes;
    const size_t bytes = size_t{count} * kSectorBytes;
    const uint64_t first = RoundDown(offset, block_bytes_);
    const auto span = static_cast<size_t>(RoundUp(offset + bytes, block_bytes_) - first);
    const bool fits = span <= buffer_bytes && reinterpret_cast<uintptr_t>(buffer) % memory_align_bytes_ == 0;
    if (!direct_ || Aligned(offset, bytes, buffer) || !fits) return Read(start, count, buffer);
    size_t got = 0;
    const int error = ReadAll(first, span, buffer, &got);
    if (error != 0) return CodeOfErrno(error);
    return got < static_cast<size_t>(offset - first) + bytes ? kSectorNotFound : 0;
  }
  uint16_t ReadBytes(uint64_t first_byte, size_t bytes, uint8_t* buffer) override {
    if (first_byte >= size_bytes_ || bytes > size_bytes_ - first_byte) return kSectorNotFound;
    if (!direct_ || Aligned(first_byte, bytes, buffer)) {
      const int error = ReadAll(first_byte, bytes, buffer);
      if (error != EINVAL || !direct_ || block_bytes_ >= kLargeBlockBytes) return Code(error);
      block_bytes_ = kLargeBlockBytes;
    }
    // A read that ends at a file's last byte, off a block's end, or that
    // the drive's blocks do not align.
    return ReadBounced(first_byte, bytes, buffer);
  }
  uint64_t SizeSectors() const override { return size_sectors_; }
  uint64_t SizeBytes() const override { return size_bytes_; }
  bool Cached() const override { return cached_; }
  bool Direct() const override { return direct_; }
  uint32_t LogicalSectorBytes() const override { return logical_sector_bytes_; }

  bool Holes(uint64_t start, uint64_t count) const override {
    const uint64_t first = start * kSectorBytes, end = (start + count) * kSectorBytes;
    if (!block_device_) return HolesIn(fd_, first, end);
    // A loop device reads its backing file: the holes are the file's, where
    // the device's sectors lie in it.
    if (!loop_) return false;
    const int backing = ::open(loop_->backing_file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (backing < 0) return false;
    const bool holes = HolesIn(backing, loop_->offset_bytes + first, loop_->offset_bytes + end);
    ::close(backing);
    return holes;
  }

 private:
  // A short read: the file ended before the request (it shrank under us).
  static constexpr int kShortRead = -1;

  static uint16_t Code(int error) {
    if (error == 0) return 0;
    return error == kShortRead ? kSectorNotFound : CodeOfErrno(error);
  }

  bool Aligned(uint64_t offset, size_t bytes, const uint8_t* buffer) const {
    return offset % block_bytes_ == 0 && bytes % block_bytes_ == 0 &&
           reinterpret_cast<uintptr_t>(buffer) % memory_align_bytes_ == 0;
  }

  // Reads bytes at offset, whole or not at all; 0 or the errno.
  int ReadAll(uint64_t offset, size_t bytes, uint8_t* into, size_t* got_bytes = nullptr) {
    size_t got = 0;
    while (got < bytes) {
      const ssize_t n = ::pread(fd_, into + got, bytes - got, static_cast<off_t>(offset + got));
      if (n < 0) {
        // A read a signal cut short (a network or FUSE drive's) is made
        // again, unless the signal ends the program.
        if (errno == EINTR && !stop_signals::EndDue()) continue;
        return errno;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    if (got_bytes != nullptr) {
      *got_bytes = got;
      return 0;
    }
    return got == bytes ? 0 : kShortRead;
  }

  uint16_t ReadBounced(uint64_t offset, size_t bytes, uint8_t* buffer) {
    const uint64_t first = RoundDown(offset, block_bytes_);
    const size_t span = static_cast<size_t>(RoundUp(offset + bytes, block_bytes_) - first);
    if (scratch_.bytes < span) {
      Release(scratch_);
      scratch_ = AllocateAligned(span < kScratchStartBytes ? kScratchStartBytes : span);
      if (scratch_.data == nullptr) return kBadRequest;
    }
    // The aligned span may run past the end of an image file whose length
    // is not a whole number of blocks; only the requested part must come.
    size_t got = 0;
    const int error = ReadAll(first, span, scratch_.data, &got);
    if (error != 0) return CodeOfErrno(error);
    const size_t skip = static_cast<size_t>(offset - first);
    if (got < skip + bytes) return kSectorNotFound;
    std::memcpy(buffer, scratch_.data + skip, bytes);
    return 0;
  }

  int fd_;
  uint64_t size_bytes_;
  uint64_t size_sectors_;
  uint32_t block_bytes_;
  uint32_t memory_align_bytes_;
  uint32_t logical_sector_bytes_;
  bool direct_;
  bool cached_;
  bool block_device_;
  std::optional<LoopBacking> loop_;
  AlignedBuffer scratch_;
};

// File systems whose files are memory: a direct read of them measures
// nothing but memory either.
bool InMemoryFileSystem(const std::string& path) {
  struct statfs fs{};
  if (::statfs(path.c_str(), &fs) != 0) return false;
  return fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC;
}

// The kernel's own word on direct reads of a file, where it gives one.
struct DirectAlignment {
  bool known = false;
  uint32_t offset_bytes = 0;  // 0: direct reads not possible
  uint32_t memory_bytes = 0;
};

DirectAlignment DirectAlignmentOf(const std::string& path) {
  DirectAlignment alignment;
#ifdef STATX_DIOALIGN
  struct statx sx{};
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_DIOALIGN, &sx) == 0 && (sx.stx_mask & STATX_DIOALIGN) != 0) {
    alignment.known = true;
    alignment.offset_bytes = sx.stx_dio_offset_align;
    alignment.memory_bytes = sx.stx_dio_mem_align;
  }
#endif
  return alignment;
}

void Refuse(DriveEntry& entry, int error) {
  entry.open_errno = error;
  entry.open_error = std::strerror(error);
  if (error == EACCES || error == EPERM) entry.access = AccessFactsOf(entry.path);
}

}  // namespace

uint16_t CodeOfErrno(int error) {
  switch (error) {
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
    case ETIMEDOUT:
      return kNotReady;
    case EINVAL:
      return kBadRequest;
    default:  // EIO and every other read fault
      return kDataError;
  }
}

DriveEntry OpenDrive(char letter, const std::string& path) {
  DriveEntry entry;
  entry.letter = (letter >= 'a' && letter <= 'z') ? static_cast<char>(letter - 'a' + 'A') : letter;
  entry.path = path;

  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    Refuse(entry, errno);
    return entry;
  }
  if (S_ISDIR(st.st_mode)) {
    Refuse(entry, EISDIR);
    return entry;
  }
  // Anything else (a pipe, a terminal) could block or be consumed by reading.
  if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) {
    entry.open_error = "not a block device or an image file";
    return entry;
  }
  const bool block_device = S_ISBLK(st.st_mode);
  if (block_device) entry.model = ModelOf(path);

  const DirectAlignment alignment = DirectAlignmentOf(path);
  // Device nodes live on devtmpfs, which says tmpfs: only files count.
  const bool file_in_memory = !block_device && InMemoryFileSystem(path);
  const bool direct_refused = alignment.known && alignment.offset_bytes == 0;
  bool direct = !file_in_memory && !direct_refused;
  // O_NONBLOCK keeps a device without a medium (a diskette drive) from
  // holding up the open; it is taken off again before any read.
  constexpr int kFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK;
  int fd = -1;
  if (direct) {
    fd = ::open(path.c_str(), kFlags | O_DIRECT);
    if (fd < 0 && errno == EINVAL) direct = false;
  }
  if (!direct) fd = ::open(path.c_str(), kFlags);
  if (fd < 0) {
    Refuse(entry, errno);
    return entry;
  }
  // The path may have been swapped between the look and the open.
  if (::fstat(fd, &st) != 0 || (S_ISBLK(st.st_mode) != block_device) ||
      (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))) {
    ::close(fd);
    entry.open_error = "not a block device or an image file";
    return entry;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status >= 0) ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);

  uint64_t size_bytes = static_cast<uint64_t>(st.st_size);
  uint32_t block_bytes = kDefaultBlockBytes;
  uint32_t memory_align_bytes = kDefaultBlockBytes;
  if (block_device) {
    if (::ioctl(fd, BLKGETSIZE64, &size_bytes) != 0) {
      Refuse(entry, errno);
      ::close(fd);
      return entry;
    }
    int logical_block = 0;
    if (::ioctl(fd, BLKSSZGET, &logical_block) == 0 && logical_block > 0)
      block_bytes = static_cast<uint32_t>(logical_block);
  } else if (alignment.known && alignment.offset_bytes != 0) {
    block_bytes = alignment.offset_bytes;
  }
  if (alignment.known && alignment.memory_bytes != 0) memory_align_bytes = alignment.memory_bytes;
  if (block_bytes < kSectorBytes) block_bytes = kSectorBytes;
  if (memory_align_bytes < block_bytes && block_device) memory_align_bytes = block_bytes;

  // A loop device's reads are its backing file's: from memory when the file
  // lives there, or from the file's pages in the cache when the loop does
  // not read it direct, whatever the device itself allows.
  std::optional<LoopBacking> loop;
  if (block_device) loop = LoopBackingOf("/sys", ::major(st.st_rdev), ::minor(st.st_rdev));
  const bool loop_cached = loop && (!loop->direct_io || InMemoryFileSystem(loop->backing_file));
  entry.drive = std::make_unique<LinuxDrive>(fd, size_bytes, block_bytes, memory_align_bytes,
                                             direct, !direct || loop_cached, block_device, std::move(loop));
  return entry;
}

AlignedBuffer AllocateAligned(size_t bytes) {
  AlignedBuffer buffer;
  if (bytes == 0) return buffer;
  void* memory = nullptr;
  if (::posix_memalign(&memory, kBufferAlignBytes, RoundUp(bytes, kBufferAlignBytes)) != 0) return buffer;
  buffer.data = static_cast<uint8_t*>(memory);
  buffer.bytes = bytes;
  return buffer;
}

void Release(AlignedBuffer& buffer) {
  std::free(buffer.data);
  buffer = AlignedBuffer{};
}

}  // namespace host::disk
