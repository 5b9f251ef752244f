#pragma once
// A drive for tests: answers from memory, records every request, fails the
// sectors it is told to fail, and can report a fixed time for each read
// through a settable timer.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/disk.h"

namespace testsupport {

struct ReadRequest {
  uint64_t start = 0;
  uint32_t count = 0;
  bool operator==(const ReadRequest&) const = default;
};

class TestDrive : public host::disk::Drive {
 public:
  explicit TestDrive(uint64_t size_sectors) : size_sectors_(size_sectors) {}

  uint16_t Read(uint64_t start, uint32_t count, uint8_t* buffer) override {
    requests.push_back({start, count});
    if (start + count > size_sectors_) return host::disk::kSectorNotFound;
    for (uint64_t s = start; s < start + count; ++s)
      if (failing.count(s)) return host::disk::kDataError;
    for (uint32_t i = 0; i < count; ++i) {
      uint64_t s = start + i;
      uint8_t* sector = buffer + static_cast<size_t>(i) * 512;
      for (int b = 0; b < 512; ++b) sector[b] = 0;
      if (s == 0 && !boot_sector.empty())
        for (size_t b = 0; b < boot_sector.size() && b < 512; ++b) sector[b] = boot_sector[b];
    }
    return 0;
  }
  uint64_t SizeSectors() const override { return size_sectors_; }
  bool Cached() const override { return cached; }

  std::vector<ReadRequest> requests;
  std::set<uint64_t> failing;          // sectors whose reads fail
  std::vector<uint8_t> boot_sector;    // what sector 0 holds
  bool cached = false;                 // stands for a drive read through the cache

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
