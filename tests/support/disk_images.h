#pragma once
// Image files for the drive tests: a temporary folder of a test's own on a
// disk-backed file system (or in memory, /dev/shm), images written sector by
// sector or left sparse, and a digest of a file's bytes.
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

inline bool InMemoryFs(const std::string& path) {
  struct statfs fs{};
  return ::statfs(path.c_str(), &fs) == 0 && (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC);
}

class ImageDir {
 public:
  // base "": a disk-backed place (/var/tmp, else the current folder).
  explicit ImageDir(std::string base = {}) {
    if (base.empty()) base = InMemoryFs("/var/tmp") ? "." : "/var/tmp";
    std::string pattern = base + "/ratebox_test_XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = std::filesystem::absolute(pattern).string();
  }
  ~ImageDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ImageDir(const ImageDir&) = delete;
  ImageDir& operator=(const ImageDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Sector i of a patterned image holds bytes (i * 7 + offset) & 0xFF, so a
// read from the wrong place or of the wrong length shows.
inline uint8_t PatternByte(uint64_t sector, size_t offset) {
  return static_cast<uint8_t>((sector * 7 + offset) & 0xFF);
}

inline void WritePatternImage(const std::string& path, uint64_t sectors) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::vector<char> sector(512);
  for (uint64_t s = 0; s < sectors; ++s) {
    for (size_t i = 0; i < sector.size(); ++i) sector[i] = static_cast<char>(PatternByte(s, i));
    out.write(sector.data(), static_cast<std::streamsize>(sector.size()));
  }
}

// A file of the length with nothing written: holes read as zeros.
inline bool MakeSparseImage(const std::string& path, uint64_t bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool made = ::ftruncate(fd, static_cast<off_t>(bytes)) == 0;
  ::close(fd);
  return made;
}

inline void WriteAt(const std::string& path, uint64_t offset, const std::vector<uint8_t>& bytes) {
  std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(offset));
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// FNV-1a over the whole file: equal digests before and after show that
// nothing wrote to it. A hole of a sparse file is not read: its zeros only
// multiply the digest by the prime, once each, which is one power.
inline uint64_t FileDigest(const std::string& path) {
  constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t digest = 14695981039346656037ull;
  const auto over_zeros = [&digest](uint64_t count) {
    for (uint64_t power = kPrime; count != 0; count >>= 1, power *= power)
      if (count & 1) digest *= power;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return digest;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  std::vector<uint8_t> chunk(1 << 16);
  for (off_t at = 0; at < size;) {
    off_t data = ::lseek(fd, at, SEEK_DATA);
    if (data < 0) data = errno == ENXIO ? size : at;  // the rest is a hole; or no holes known here
    over_zeros(static_cast<uint64_t>(data - at));
    if (data >= size) break;
    off_t hole = ::lseek(fd, data, SEEK_HOLE);
    if (hole < 0 || hole <= data) hole = size;
    for (at = data; at < hole;) {
      const ssize_t got = ::pread(fd, chunk.data(), std::min<size_t>(chunk.size(), static_cast<size_t>(hole - at)), at);
      if (got <= 0) {
        hole = at;  // the file ended sooner than it said
        break;
      }
      for (ssize_t i = 0; i < got; ++i) {
        digest ^= chunk[static_cast<size_t>(i)];
        digest *= kPrime;
      }
      at += got;
    }
    if (at < hole) break;
  }
  ::close(fd);
  return digest;
}

}  // namespace testsupport
