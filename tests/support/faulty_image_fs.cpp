// A small read-only FUSE file system for the drive tests: it serves one
// file, the bytes of an image file, where every read that touches a chosen
// sector range fails with EIO and every read can be slowed down. A drive
// made of it is a real file on a real (if small) file system, so the
// program's own open and read paths meet a genuine read fault.
//
//   faulty_image_fs IMAGE MOUNTPOINT [--name=disk.img] [--fail=FIRST-LAST]...
//                   [--delay-us=N] [--failed-reads=FILE] [--refuse-open=EPERM|EACCES]
//                   [FUSE options...]
//
// Sectors are of 512 bytes; FIRST-LAST is inclusive (a lone number is one
// sector). Every failed read is added to FILE as "OFFSET SIZE" in bytes,
// so a test can see that the program met the fault. The served file is
// opened for direct I/O (tests/support/single_file_fs.h).
// Without -f it runs in the background once mounted; fusermount3 -u ends it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/single_file_fs.h"

namespace {

constexpr uint64_t kSectorBytes = 512;

struct SectorRange {
  uint64_t first = 0;
  uint64_t last = 0;
};

struct ServedImage {
  int fd = -1;
  std::vector<SectorRange> failing;
  unsigned delay_us = 0;
  int failed_reads_fd = -1;
};

ServedImage served;

// Whether bytes [offset, offset + size) touch a failing sector.
bool TouchesFailingSector(uint64_t offset, uint64_t size) {
  if (size == 0) return false;
  const uint64_t first = offset / kSectorBytes;
  const uint64_t last = (offset + size - 1) / kSectorBytes;
  for (const SectorRange& range : served.failing)
    if (first <= range.last && last >= range.first) return true;
  return false;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*) {
  if (!testfs::IsTheFile(path)) return -ENOENT;
  if (served.delay_us > 0) ::usleep(served.delay_us);
  if (offset < 0) return -EINVAL;
  if (TouchesFailingSector(static_cast<uint64_t>(offset), size)) {
    if (served.failed_reads_fd >= 0) {
      char line[64];
      const int length = std::snprintf(line, sizeof line, "%lld %zu\n", static_cast<long long>(offset), size);
      if (length > 0 && ::write(served.failed_reads_fd, line, static_cast<size_t>(length)) < 0) return -EIO;
    }
    return -EIO;
  }
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(served.fd, buffer + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -errno;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int>(done);
}

bool ParseRange(const char* text, SectorRange& range) {
  char* end = nullptr;
  range.first = std::strtoull(text, &end, 10);
  if (end == text) return false;
  range.last = range.first;
  if (*end == '-') {
    const char* second = end + 1;
    range.last = std::strtoull(second, &end, 10);
    if (end == second) return false;
  }
  return *end == '\0' && range.last >= range.first;
}

int Usage(const char* why) {
  std::fprintf(stderr, "faulty_image_fs: %s\n", why);
  std::fprintf(stderr,
               "usage: faulty_image_fs IMAGE MOUNTPOINT [--name=FILE] [--fail=FIRST-LAST]... [--delay-us=N] "
               "[--failed-reads=FILE] [--refuse-open=EPERM|EACCES] [FUSE options]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage("an image and a mount point are needed");
  const char* image = argv[1];
  std::vector<char*> fuse_args{argv[0], argv[2]};
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    bool bad = false;
    if (testfs::TakeName(arg, bad)) {
      if (bad) return Usage("bad --name");
    } else if (testfs::TakeRefusal(arg, bad)) {
      if (bad) return Usage("bad --refuse-open: EPERM or EACCES");
    } else if (arg.rfind("--fail=", 0) == 0) {
      SectorRange range;
      if (!ParseRange(arg.c_str() + 7, range)) return Usage("bad --fail range");
      served.failing.push_back(range);
    } else if (arg.rfind("--delay-us=", 0) == 0) {
      char* end = nullptr;
      const unsigned long delay = std::strtoul(arg.c_str() + 11, &end, 10);
      if (*end != '\0' || delay > 10'000'000) return Usage("bad --delay-us");
      served.delay_us = static_cast<unsigned>(delay);
    } else if (arg.rfind("--failed-reads=", 0) == 0) {
      served.failed_reads_fd = ::open(arg.c_str() + 15, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
      if (served.failed_reads_fd < 0) return Usage("--failed-reads: cannot open the file");
    } else {
      fuse_args.push_back(argv[i]);
    }
  }
  served.fd = ::open(image, O_RDONLY | O_CLOEXEC);
  if (served.fd < 0) {
    std::fprintf(stderr, "faulty_image_fs: %s: %s\n", image, std::strerror(errno));
    return 1;
  }
  struct stat st{};
  if (::fstat(served.fd, &st) != 0 || !S_ISREG(st.st_mode)) return Usage("the image must be a regular file");
  testfs::one_file.size_bytes = static_cast<uint64_t>(st.st_size);

  static char read_only[] = "-oro";
  fuse_args.push_back(read_only);
  fuse_args.push_back(nullptr);
  return testfs::Serve(static_cast<int>(fuse_args.size() - 1), fuse_args.data(), Read);
}
