#pragma once
// The drive of the tests: answers from memory (sector 0 may hold a boot
// sector), records every request, fails the sectors and the requests it is
// told to fail, and advances a test clock by each read's cost. Reads past
// its end fail as sector not found.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/clock.h"
#include "host/disk.h"

namespace testsupport {

// The test clock: the interval timer's counts, advanced only by the reads
// of a TestDrive with a cost. A test hands ReadTestCounts to the clock.
inline uint32_t test_counts = 0;
inline uint32_t ReadTestCounts() { return test_counts; }

inline uint32_t CountsOf(double ms) {
  return static_cast<uint32_t>(std::lround(ms * host::clock::kCountsPerSecond / 1000.0));
}

struct ReadRequest {
  uint64_t start = 0;
  uint32_t count = 0;
  bool operator==(const ReadRequest&) const = default;
};

class TestDrive : public host::disk::Drive {
 public:
  explicit TestDrive(uint64_t size_sectors) : size_sectors_(size_sectors) {}

  uint16_t Read(uint64_t start, uint32_t count, uint8_t* buffer) override {
    const size_t index = requests.size();
    requests.push_back({start, count});
    if (cost_ms) test_counts += CountsOf(cost_ms(start, count));
    std::memset(buffer, 0, static_cast<size_t>(count) * host::disk::kSectorBytes);
    if (start + count > size_sectors_) return host::disk::kSectorNotFound;
    bool fails = fail_all || failing_requests.count(index) > 0;
    for (uint64_t s = start; s < start + count && !fails; ++s) fails = failing.count(s) > 0;
    if (fails) return host::disk::kDataError;
    if (start == 0 && count > 0 && !boot_sector.empty())
      std::memcpy(buffer, boot_sector.data(), std::min<size_t>(boot_sector.size(), host::disk::kSectorBytes));
    return 0;
  }
  uint64_t SizeSectors() const override { return size_sectors_; }
  bool Cached() const override { return cached; }
  uint32_t LogicalSectorBytes() const override { return logical_sector_bytes; }
  bool Holes(uint64_t start, uint64_t count) const override {
    holes_asked.push_back({start, static_cast<uint32_t>(count)});
    return holes;
  }

  std::vector<ReadRequest> requests;
  std::function<double(uint64_t start, uint32_t count)> cost_ms;  // none: reads take no time
  std::set<uint64_t> failing;          // sectors whose reads fail
  std::set<size_t> failing_requests;   // by the request's index in requests
  bool fail_all = false;
  std::vector<uint8_t> boot_sector;    // what sector 0 holds
  bool cached = false;                 // as if read through the system's cache
  bool holes = false;                  // the answer to every question about holes
  uint32_t logical_sector_bytes = 512;
  mutable std::vector<ReadRequest> holes_asked;

 private:
  uint64_t size_sectors_;
};

// Puts test drives in the drive table under the given letters and hands
// back pointers to them (owned by the table).
inline std::vector<TestDrive*> InstallTestDrives(const std::vector<std::pair<char, uint64_t>>& drives) {
  std::vector<host::disk::DriveEntry> table;
  std::vector<TestDrive*> handles;
  for (const auto& [letter, size] : drives) {
    host::disk::DriveEntry entry;
    entry.letter = letter;
    entry.path = std::string("test:") + letter;
    auto drive = std::make_unique<TestDrive>(size);
    handles.push_back(drive.get());
    entry.drive = std::move(drive);
    table.push_back(std::move(entry));
  }
  host::disk::SetDriveTable(std::move(table));
  return handles;
}

}  // namespace testsupport
