// The Repeat-mode read pattern in plain C-style C++, with nothing of the program in
// it: the fastest this way of timing can be on this disk, for the fidelity
// comparison (bench/fidelity.sh). For every block size of 1 to 127 sectors
// and every pass: an untimed read of the calibration sector, a timed read
// of the block at offset 0 with O_DIRECT into an aligned buffer, then a
// 20 ms pause. In block order all passes of a block size come one after
// the other; in sweep order each pass reads every block size once.
//
//   ratebox_replica IMAGE [PASSES [CALIBRATION_SECTOR [block|sweep]]]
//
// PASSES defaults to 15, CALIBRATION_SECTOR to 0, the order to block.
// CALIBRATION_SECTOR "none" leaves the untimed read out, as a tool that
// reads after its pause with nothing before does (the JSON then says -1).
// Prints one JSON object:
// {"passes": P, "calibration_sector": S, "pass_times_ms": [[...], ...]},
// entry i-1 of pass_times_ms holding the times of block size i in order.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kSectorBytes = 512;
constexpr int kLargestSectors = 127;
constexpr long kPauseNs = 20 * 1000000L;
constexpr size_t kBufferAlignBytes = 4096;

double ElapsedMs(const timespec& start, const timespec& stop) {
  return static_cast<double>(stop.tv_sec - start.tv_sec) * 1e3 + static_cast<double>(stop.tv_nsec - start.tv_nsec) / 1e6;
}

int ReadWhole(int fd, void* buffer, size_t bytes, off_t offset) {
  const ssize_t got = pread(fd, buffer, bytes, offset);
  return got == static_cast<ssize_t>(bytes) ? 0 : -1;
}

void Pause() {
  timespec pause{0, kPauseNs};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 5) {
    fprintf(stderr, "usage: %s IMAGE [PASSES [CALIBRATION_SECTOR [block|sweep]]]\n", argv[0]);
    return 2;
  }
  const long passes = argc > 2 ? strtol(argv[2], nullptr, 10) : 15;
  const bool untimed_read = !(argc > 3 && strcmp(argv[3], "none") == 0);
  const long calibration_sector = argc > 3 && untimed_read ? strtol(argv[3], nullptr, 10) : untimed_read ? 0 : -1;
  const bool sweep = argc > 4 && strcmp(argv[4], "sweep") == 0;
  if (passes < 1 || (untimed_read && calibration_sector < 0) || (argc > 4 && !sweep && strcmp(argv[4], "block") != 0)) {
    fprintf(stderr, "replica: PASSES must be 1 or more, CALIBRATION_SECTOR 0 or more or none, the order block or sweep\n");
    return 2;
  }
  const int fd = open(argv[1], O_RDONLY | O_DIRECT | O_CLOEXEC);
  if (fd < 0) {
    fprintf(stderr, "replica: cannot open %s with O_DIRECT: %s\n", argv[1], strerror(errno));
    return 1;
  }
  void* buffer = nullptr;
  if (posix_memalign(&buffer, kBufferAlignBytes, size_t{kLargestSectors} * kSectorBytes) != 0) {
    fprintf(stderr, "replica: no aligned buffer\n");
    return 1;
  }
  std::vector<double> times_ms(static_cast<size_t>(kLargestSectors * passes));

  const long reads = kLargestSectors * passes;
  for (long read = 0; read < reads; ++read) {
    // Block order: read r is pass r % passes of block size r / passes + 1;
    // sweep order: block size r % 127 + 1 of pass r / 127.
    const int spb = static_cast<int>(sweep ? read % kLargestSectors : read / passes) + 1;
    const long pass = sweep ? read / kLargestSectors : read % passes;
    timespec start{}, stop{};
    if (untimed_read && ReadWhole(fd, buffer, kSectorBytes, static_cast<off_t>(calibration_sector) * kSectorBytes) != 0) {
      fprintf(stderr, "replica: the read of sector %ld failed\n", calibration_sector);
      return 1;
    }
    clock_gettime(CLOCK_MONOTONIC_RAW, &start);
    const int failed = ReadWhole(fd, buffer, static_cast<size_t>(spb) * kSectorBytes, 0);
    clock_gettime(CLOCK_MONOTONIC_RAW, &stop);
    if (failed) {
      fprintf(stderr, "replica: the read of %d sectors failed\n", spb);
      return 1;
    }
    times_ms[static_cast<size_t>((spb - 1) * passes + pass)] = ElapsedMs(start, stop);
    Pause();
  }

  printf("{\"passes\": %ld, \"calibration_sector\": %ld, \"pass_times_ms\": [", passes, calibration_sector);
  for (int spb = 1; spb <= kLargestSectors; ++spb) {
    printf("%s[", spb > 1 ? ",\n" : "\n");
    for (long pass = 0; pass < passes; ++pass)
      printf("%s%.6f", pass > 0 ? ", " : "", times_ms[static_cast<size_t>((spb - 1) * passes + pass)]);
    printf("]");
  }
  printf("\n]}\n");
  free(buffer);
  close(fd);
  return 0;
}
