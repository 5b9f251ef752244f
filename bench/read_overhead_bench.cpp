// What the program's way of timing a read costs over the leanest way there
// is: ReadSectors between two ReadTimer readings, against pread between two
// clock_gettime calls on a descriptor of its own, both with O_DIRECT, over
// the same requests of the same image (a 64 MiB file made in the current
// folder, which should be on a disk, not tmpfs).
//
// ReadOverhead/Compare reads each request both ways in turn and reports the
// mean interval of each (program_us, bare_us) and their ratio (ratio, 1.0 is
// no cost at all); the next two benchmarks time each way on its own, and
// ReadOverhead/ReadTimer the cost of one timer reading (with TimerOverhead,
// the smallest back-to-back difference, in counts).
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "measure/interval_timer.h"
#include "measure/rate_curve.h"
#include "measure/sector_reader.h"
#include "host/clock.h"
#include "host/disk.h"

namespace {

namespace disk = host::disk;

constexpr uint64_t kImageSectors = 131072;  // 64 MiB
constexpr uint8_t kDriveNumber = 2;         // C:
constexpr int kRequests = 4096;

struct Request {
  uint64_t start = 0;
  uint16_t count = 1;
};

// Block sizes 1 to 127 at starts spread over the image.
std::vector<Request> MakeRequests() {
  std::vector<Request> requests;
  for (int i = 0; i < kRequests; ++i)
    requests.push_back({static_cast<uint64_t>(i) * 2053 % (kImageSectors - 127), static_cast<uint16_t>(1 + i % 127)});
  return requests;
}

class BenchImage {
 public:
  BenchImage() {
    std::string pattern = "./ratebox_bench_XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    path_ = folder_ + "/image.img";
    std::ofstream out(path_, std::ios::binary);
    std::vector<char> chunk(1 << 20);
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 131 + 7);
    for (uint64_t written = 0; written < kImageSectors * disk::kSectorBytes; written += chunk.size())
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    out.close();

    std::vector<disk::DriveEntry> entries;
    entries.push_back(disk::OpenDrive('C', path_));
    if (!entries[0].drive) {
      std::fprintf(stderr, "cannot open the image: %s\n", entries[0].open_error.c_str());
      return;
    }
    if (!entries[0].drive->Direct())
      std::fprintf(stderr, "note: %s is read through the cache; run from a disk-backed folder\n", path_.c_str());
    disk::SetDriveTable(std::move(entries));
    if (!read_buffer_.Take()) return;
    measure::StartIntervalTimer();

    fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECT | O_CLOEXEC);
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    buffer_ = disk::AllocateAligned(disk::kLargestReadBytes);
    ready_ = fd_ >= 0 && buffer_.data != nullptr;
  }
  ~BenchImage() {
    disk::SetDriveTable({});
    disk::Release(buffer_);
    if (fd_ >= 0) ::close(fd_);
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  BenchImage(const BenchImage&) = delete;
  BenchImage& operator=(const BenchImage&) = delete;

  bool ready() const { return ready_; }
  int fd() const { return fd_; }
  uint8_t* buffer() const { return buffer_.data; }
  const measure::ReadBuffer& read_buffer() const { return read_buffer_; }

 private:
  std::string folder_;
  std::string path_;
  int fd_ = -1;
  disk::AlignedBuffer buffer_;
  measure::ReadBuffer read_buffer_;  // the program's reads land here
  bool ready_ = false;
};

BenchImage& Image() {
  static BenchImage image;
  return image;
}

int64_t NowNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

constexpr double kNsPerCount = 1e9 / host::clock::kCountsPerSecond;

// The program's timed read: nothing but the request between the readings.
// A failure's code goes into failed.
double ProgramReadNs(const measure::ReadBuffer& buffer, const Request& request, uint16_t& failed) {
  const uint32_t t0 = measure::ReadTimer();
  const uint16_t code = measure::ReadSectors(buffer, kDriveNumber, static_cast<int64_t>(request.start), request.count);
  const uint32_t t1 = measure::ReadTimer();
  failed |= code;
  return static_cast<uint32_t>(t1 - t0) * kNsPerCount;
}

double BareReadNs(const Request& request) {
  const int64_t t0 = NowNs();
  const ssize_t got = ::pread(Image().fd(), Image().buffer(), size_t{request.count} * disk::kSectorBytes,
                              static_cast<off_t>(request.start * disk::kSectorBytes));
  const int64_t t1 = NowNs();
  benchmark::DoNotOptimize(got);
  return static_cast<double>(t1 - t0);
}

bool Ready(benchmark::State& state) {
  if (Image().ready()) return true;
  state.SkipWithError("the benchmark image could not be set up");
  return false;
}

void ReadOverheadCompare(benchmark::State& state) {
  if (!Ready(state)) return;
  const std::vector<Request> requests = MakeRequests();
  double program_ns = 0;
  double bare_ns = 0;
  size_t at = 0;
  uint16_t failed = 0;
  for (auto _ : state) {
    const Request& request = requests[at++ % requests.size()];
    program_ns += ProgramReadNs(Image().read_buffer(), request, failed);
    bare_ns += BareReadNs(request);
  }
  if (failed != 0) state.SkipWithError("a read failed");
  const double reads = static_cast<double>(state.iterations());
  state.counters["program_us"] = program_ns / reads / 1000.0;
  state.counters["bare_us"] = bare_ns / reads / 1000.0;
  state.counters["ratio"] = bare_ns > 0 ? program_ns / bare_ns : 0.0;
}
BENCHMARK(ReadOverheadCompare)->Name("ReadOverhead/Compare");

void ReadOverheadProgram(benchmark::State& state) {
  if (!Ready(state)) return;
  const std::vector<Request> requests = MakeRequests();
  size_t at = 0;
  uint16_t failed = 0;
  const measure::ReadBuffer& buffer = Image().read_buffer();
  for (auto _ : state) benchmark::DoNotOptimize(ProgramReadNs(buffer, requests[at++ % requests.size()], failed));
  if (failed != 0) state.SkipWithError("a read failed");
}
BENCHMARK(ReadOverheadProgram)->Name("ReadOverhead/ProgramTimedRead");

void ReadOverheadBare(benchmark::State& state) {
  if (!Ready(state)) return;
  const std::vector<Request> requests = MakeRequests();
  size_t at = 0;
  for (auto _ : state) benchmark::DoNotOptimize(BareReadNs(requests[at++ % requests.size()]));
}
BENCHMARK(ReadOverheadBare)->Name("ReadOverhead/BarePread");

void ReadOverheadReadTimer(benchmark::State& state) {
  const int32_t overhead_counts = measure::StartIntervalTimer();
  for (auto _ : state) benchmark::DoNotOptimize(measure::ReadTimer());
  state.counters["TimerOverhead"] = overhead_counts;
}
BENCHMARK(ReadOverheadReadTimer)->Name("ReadOverhead/ReadTimer");

}  // namespace
