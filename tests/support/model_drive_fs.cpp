// A drive whose latency is known, for the tests and the benchmarks: a small
// read-only FUSE file system serving one file, an image held in memory,
// where every read takes a set time, busy-waited so that it is as exact as
// the clock: a base time and so much per sector, more for a stretch of
// reads (a stall) and for the first reads (a slow start), or by where a
// read lies (a slow region, a fall from the first to the last sector:
// tests/support/latency_model.h), and sectors that cannot be read (a read
// that touches one fails with EIO). What the program
// measures on it is the model plus FUSE's own time, so it shows how far the
// program's figures follow a drive and what a stall does to a curve.
//
//   model_drive_fs IMAGE MOUNTPOINT [--name=disk.img] [--base-us=N]
//                  [--per-sector-us=N] [--stall-from=READ --stall-reads=M
//                  --stall-us=N [--stall-every=K]] [--slow-start-reads=M
//                  --slow-start-us=N]
//                  [--slow-from-sector=S --slow-to-sector=E --slow-factor=F]
//                  [--fall-factor=F] [--failing-sector=S]...
//                  [FUSE options...]
//
// Reads are counted from 0 in the order they come (the file system runs
// single-threaded); a sector is 512 bytes and a read of part of one costs a
// whole one. Reads from READ to READ + M - 1 take --stall-us more each (and
// so again every K reads with --stall-every), the first M reads
// --slow-start-us more. The served file is opened for direct
// I/O (tests/support/single_file_fs.h). Without -f it runs in the
// background once mounted; fusermount3 -u ends it.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/latency_model.h"
#include "tests/support/single_file_fs.h"

namespace {

constexpr uint64_t kSectorBytes = 512;
constexpr uint64_t kLongestUs = 10'000'000;   // any one time of the model

testsupport::LatencyModel model;
testsupport::PlaceModel place;
std::vector<uint64_t> failing_sectors;
std::vector<char> image;
uint64_t reads_made = 0;   // single-threaded: no other read runs beside this one

uint64_t NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
}

// The model's time of one read of size bytes, the read-th of the mount.
uint64_t ReadTimeNs(uint64_t read, off_t offset, size_t size) {
  const uint64_t sectors = (size + kSectorBytes - 1) / kSectorBytes;
  const double us = static_cast<double>(testsupport::ModelReadUs(model, read, sectors)) +
                    testsupport::PlaceExtraUs(model, place, static_cast<uint64_t>(offset) / kSectorBytes, sectors);
  return static_cast<uint64_t>(us * 1000);
}

bool TouchesFailing(off_t offset, size_t size) {
  const uint64_t first = static_cast<uint64_t>(offset) / kSectorBytes;
  const uint64_t end = (static_cast<uint64_t>(offset) + size + kSectorBytes - 1) / kSectorBytes;
  for (const uint64_t sector : failing_sectors)
    if (sector >= first && sector < end) return true;
  return false;
}

int Read(const char* path, char* buffer, size_t size, off_t offset, fuse_file_info*) {
  const uint64_t begun_ns = NowNs();
  if (!testfs::IsTheFile(path)) return -ENOENT;
  if (offset < 0) return -EINVAL;
  const uint64_t wait_ns = ReadTimeNs(reads_made++, offset, size);
  const bool fails = TouchesFailing(offset, size);
  size_t done = 0;
  if (static_cast<uint64_t>(offset) < image.size()) {
    done = std::min(size, image.size() - static_cast<size_t>(offset));
    std::memcpy(buffer, image.data() + offset, done);
  }
  // A busy wait: a sleep would end when the scheduler pleases.
  while (NowNs() - begun_ns < wait_ns) {
  }
  return fails ? -EIO : static_cast<int>(done);
}

bool TakeNumber(const std::string& arg, const char* option, uint64_t& value, bool& bad) {
  const size_t length = std::strlen(option);
  if (arg.compare(0, length, option) != 0) return false;
  char* end = nullptr;
  const char* digits = arg.c_str() + length;
  value = std::strtoull(digits, &end, 10);
  bad = end == digits || *end != '\0' || *digits == '-';
  return true;
}

int Usage(const char* why) {
  std::fprintf(stderr, "model_drive_fs: %s\n", why);
  std::fprintf(stderr,
               "usage: model_drive_fs IMAGE MOUNTPOINT [--name=FILE] [--base-us=N] [--per-sector-us=N] "
               "[--stall-from=READ --stall-reads=M --stall-us=N [--stall-every=K]] [--slow-start-reads=M --slow-start-us=N] "
               "[--slow-from-sector=S --slow-to-sector=E --slow-factor=F] [--fall-factor=F] "
               "[--failing-sector=S]... [FUSE options]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage("an image and a mount point are needed");
  const char* image_path = argv[1];
  std::vector<char*> fuse_args{argv[0], argv[2]};
  struct Option {
    const char* name;
    uint64_t* value;
    uint64_t largest;
  };
  const Option options[] = {
      {"--base-us=", &model.base_us, kLongestUs},
      {"--per-sector-us=", &model.per_sector_us, kLongestUs / 128},
      {"--stall-from=", &model.stall_from_read, UINT64_MAX},
      {"--stall-reads=", &model.stall_reads, UINT64_MAX},
      {"--stall-us=", &model.stall_us, kLongestUs},
      {"--stall-every=", &model.stall_every_reads, UINT64_MAX},
      {"--slow-start-reads=", &model.slow_start_reads, UINT64_MAX},
      {"--slow-start-us=", &model.slow_start_us, kLongestUs},
  };
  const Option place_options[] = {
      {"--slow-from-sector=", &place.slow_from_sector, UINT64_MAX},
      {"--slow-to-sector=", &place.slow_to_sector, UINT64_MAX},
  };
  uint64_t slow_factor = 1, fall_factor = 1, failing = 0;
  const Option factor_options[] = {
      {"--slow-factor=", &slow_factor, 1000},
      {"--fall-factor=", &fall_factor, 1000},
  };
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    bool taken = false, bad = false;
    if (TakeNumber(arg, "--failing-sector=", failing, bad)) {
      if (bad) return Usage("bad --failing-sector=");
      failing_sectors.push_back(failing);
      continue;
    }
    for (const Option& option : place_options)
      taken = taken || (TakeNumber(arg, option.name, *option.value, bad) && !bad);
    for (const Option& option : factor_options)
      taken = taken || (TakeNumber(arg, option.name, *option.value, bad) && !bad);
    if (bad) return Usage(("bad " + arg).c_str());
    if (taken) continue;
    if (testfs::TakeName(arg, bad)) {
      if (bad) return Usage("bad --name");
      continue;
    }
    for (const Option& option : options) {
      if (!TakeNumber(arg, option.name, *option.value, bad)) continue;
      if (bad || *option.value > option.largest) return Usage((std::string("bad ") + option.name).c_str());
      taken = true;
      break;
    }
    if (!taken) fuse_args.push_back(argv[i]);
  }

  const int fd = ::open(image_path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "model_drive_fs: %s: %s\n", image_path, std::strerror(errno));
    return 1;
  }
  struct stat st{};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return Usage("the image must be a regular file");
  image.resize(static_cast<size_t>(st.st_size));
  for (size_t got = 0; got < image.size();) {
    const ssize_t n = ::pread(fd, image.data() + got, image.size() - got, static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Usage("the image could not be read whole");
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  testfs::one_file.size_bytes = image.size();
  place.size_sectors = image.size() / kSectorBytes;
  place.slow_factor = static_cast<double>(slow_factor);
  place.fall_factor = static_cast<double>(fall_factor);

  // One thread, so that the reads are counted in the order they come.
  static char read_only[] = "-oro";
  static char single_threaded[] = "-s";
  fuse_args.push_back(read_only);
  fuse_args.push_back(single_threaded);
  fuse_args.push_back(nullptr);
  return testfs::Serve(static_cast<int>(fuse_args.size() - 1), fuse_args.data(), Read);
}
