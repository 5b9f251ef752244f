// A small read-only FUSE file system for the drive tests: it serves one
// file, the bytes of an image file, where every read that touches a chosen
// sector range fails with EIO and every read can be slowed down, or made to
// hang as a failing device's does. A drive made of it is a real file on a
// real (if small) file system, so the program's own open and read paths
// meet a genuine read fault.
//
//   faulty_image_fs IMAGE MOUNTPOINT [--name=disk.img] [--fail=FIRST-LAST]...
//                   [--delay-us=N] [--hang-from=READ --hang-ms=N]
//                   [--failed-reads=FILE] [--refuse-open=EPERM|EACCES] [FUSE options...]
//
// Sectors are of 512 bytes; FIRST-LAST is inclusive (a lone number is one
// sector). Every failed read is added to FILE as "OFFSET SIZE" in bytes,
// so a test can see that the program met the fault. Reads are counted from
// 0 as they come; from read READ on, each one hangs N ms before it is
// answered, and adds "OFFSET SIZE hang" to FILE as it begins. A hanging
// read that the kernel interrupts (the reader got a signal) ends at once
// with EINTR, as a file system that honours interrupts does. The served
// file is opened for direct I/O (tests/support/single_file_fs.h).
// Without -f it runs in the background once mounted; fusermount3 -u ends it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <time.h>

#include <atomic>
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
  uint64_t hang_from_read = UINT64_MAX;
  unsigned hang_ms = 0;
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

std::atomic<uint64_t> reads_made{0};  // the file system runs a thread a request

// Adds "OFFSET SIZE" and the note to the failed reads' file; false when it
// cannot be written.
bool NoteRead(off_t offset, size_t size, const char* note) {
  if (served.failed_reads_fd < 0) return true;
  char line[80];
  const int length = std::snprintf(line, sizeof line, "%lld %zu%s\n", static_cast<long long>(offset), size, note);
  return length > 0 && ::write(served.failed_reads_fd, line, static_cast<size_t>(length)) >= 0;
}

// Sleeps hang_ms in short steps; false when the kernel interrupted the
// request meanwhile.
bool Hang() {
  const timespec step{0, 10'000'000};
  for (unsigned slept_ms = 0; slept_ms < served.hang_ms; slept_ms += 10) {
    if (fuse_interrupted()) return false;
    ::nanosleep(&step, nullptr);
  }
  return true;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*) {
  if (!testfs::IsTheFile(path)) return -ENOENT;
  const uint64_t read = reads_made++;
  if (served.delay_us > 0) ::usleep(served.delay_us);
  if (offset < 0) return -EINVAL;
  if (read >= served.hang_from_read) {
    if (!NoteRead(offset, size, " hang")) return -EIO;
    if (!Hang()) return -EINTR;
  }
  if (TouchesFailingSector(static_cast<uint64_t>(offset), size)) {
    NoteRead(offset, size, "");  // the read fails either way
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
               "[--hang-from=READ --hang-ms=N] [--failed-reads=FILE] [--refuse-open=EPERM|EACCES] [FUSE options]\n");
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
    } else if (arg.rfind("--hang-from=", 0) == 0) {
      char* end = nullptr;
      served.hang_from_read = std::strtoull(arg.c_str() + 12, &end, 10);
      if (*end != '\0' || end == arg.c_str() + 12) return Usage("bad --hang-from");
    } else if (arg.rfind("--hang-ms=", 0) == 0) {
      char* end = nullptr;
      const unsigned long hang = std::strtoul(arg.c_str() + 10, &end, 10);
      if (*end != '\0' || end == arg.c_str() + 10 || hang > 600'000) return Usage("bad --hang-ms");
      served.hang_ms = static_cast<unsigned>(hang);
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
