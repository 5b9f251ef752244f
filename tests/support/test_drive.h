#pragma once
// An in-memory drive for tests: a number of sectors whose bytes are a
// pattern of their sector number (or set by the test), failing the sectors
// a test chooses with the code it chooses, and recording every read.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/disk.h"

namespace test_support {

struct ReadCall {
  uint64_t start = 0;
  uint32_t count = 0;
  bool operator==(const ReadCall&) const = default;
};

class TestDrive final : public platform::disk::Drive {
 public:
  explicit TestDrive(uint64_t size_sectors) : size_sectors_(size_sectors) {}

  uint16_t Read(uint64_t start, uint32_t count, uint8_t* buffer) override {
    calls.push_back({start, count});
    if (start >= size_sectors_ || count > size_sectors_ - start) return platform::disk::kSectorNotFound;
    for (uint32_t i = 0; i < count; ++i)
      if (failing_sectors.count(start + i) != 0) return fail_code;
    for (uint32_t i = 0; i < count; ++i) FillSector(start + i, buffer + size_t{i} * platform::disk::kSectorBytes);
    return 0;
  }
  uint64_t SizeSectors() const override { return size_sectors_; }
  bool Cached() const override { return cached; }

  // The bytes of one sector: those set, or the low byte of the sector
  // number in every byte.
  void SetSector(uint64_t sector, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t>& stored = sectors_[sector];
    stored.assign(platform::disk::kSectorBytes, 0);
    std::copy_n(bytes.begin(), std::min<size_t>(bytes.size(), stored.size()), stored.begin());
  }

  std::set<uint64_t> failing_sectors;
  uint16_t fail_code = platform::disk::kDataError;
  bool cached = false;
  std::vector<ReadCall> calls;

 private:
  void FillSector(uint64_t sector, uint8_t* into) const {
    const auto stored = sectors_.find(sector);
    if (stored != sectors_.end())
      std::memcpy(into, stored->second.data(), platform::disk::kSectorBytes);
    else
      std::memset(into, static_cast<int>(sector & 0xFF), platform::disk::kSectorBytes);
  }

  uint64_t size_sectors_;
  std::map<uint64_t, std::vector<uint8_t>> sectors_;
};

// Puts the drive in the table under the letter (the table then holds only
// it) and hands back a pointer that stays valid while it is there.
inline TestDrive* InstallTestDrive(char letter, uint64_t size_sectors) {
  auto drive = std::make_unique<TestDrive>(size_sectors);
  TestDrive* raw = drive.get();
  std::vector<platform::disk::DriveEntry> entries(1);
  entries[0].letter = letter;
  entries[0].path = "test drive";
  entries[0].drive = std::move(drive);
  platform::disk::SetDriveTable(std::move(entries));
  return raw;
}

}  // namespace test_support
