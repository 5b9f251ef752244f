// Image files and block devices behind drive letters: read-only opening,
// direct reads, the cached fallback, bounds and alignment.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "host/disk.h"
#include "host/disk_linux.h"
#include "tests/support/disk_images.h"
#include "tests/support/host_devices.h"

namespace host::disk {
namespace {

using testsupport::PatternByte;
using testsupport::ImageDir;

// The open flags of the descriptor the process holds on path, from
// /proc/self/fdinfo; -1 when none is open on it.
long OpenFlagsOf(const std::string& path) {
  const std::string wanted = std::filesystem::canonical(path).string();
  for (const auto& link : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(link.path(), error).string() != wanted) continue;
    std::ifstream info("/proc/self/fdinfo/" + link.path().filename().string());
    std::string key;
    std::string value;
    while (info >> key >> value)
      if (key == "flags:") return std::stol(value, nullptr, 8);
  }
  return -1;
}

bool SectorsMatch(const uint8_t* bytes, uint64_t start, uint32_t count) {
  for (uint32_t s = 0; s < count; ++s)
    for (size_t i = 0; i < kSectorBytes; ++i)
      if (bytes[size_t{s} * kSectorBytes + i] != PatternByte(start + s, i)) return false;
  return true;
}

struct Span {
  uint64_t start;
  uint32_t count;
};

struct Buffer {
  explicit Buffer(size_t bytes) : aligned(AllocateAligned(bytes + 4096)) {}
  ~Buffer() { Release(aligned); }
  AlignedBuffer aligned;
};

TEST(DiskLinux, FileOnDiskOpensReadOnlyForDirectReads) {
  ImageDir dir;
  ASSERT_FALSE(testsupport::InMemoryFs(dir.path())) << "no disk-backed folder for the test";
  const std::string image = dir.File("disk.img");
  testsupport::WritePatternImage(image, 300);

  DriveEntry entry = OpenDrive('c', image);
  ASSERT_NE(entry.drive, nullptr) << entry.open_error;
  EXPECT_EQ(entry.letter, 'C');
  EXPECT_TRUE(entry.drive->Direct());
  EXPECT_FALSE(entry.drive->Cached());
  EXPECT_EQ(entry.drive->SizeSectors(), 300u);

  const long flags = OpenFlagsOf(image);
  ASSERT_GE(flags, 0);
  EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
  EXPECT_NE(flags & O_DIRECT, 0);
  EXPECT_NE(flags & O_CLOEXEC, 0);
  EXPECT_EQ(flags & O_NONBLOCK, 0);
}

TEST(DiskLinux, FileInMemoryIsReadThroughTheCacheAndMarkedSo) {
  ImageDir dir("/dev/shm");
  ASSERT_FALSE(dir.path().empty());
  const std::string image = dir.File("shm.img");
  testsupport::WritePatternImage(image, 64);

  DriveEntry entry = OpenDrive('D', image);
  ASSERT_NE(entry.drive, nullptr) << entry.open_error;
  EXPECT_TRUE(entry.drive->Cached());
  EXPECT_FALSE(entry.drive->Direct());
  EXPECT_EQ(OpenFlagsOf(image) & O_ACCMODE, O_RDONLY);

  Buffer buffer(64 * kSectorBytes);
  ASSERT_EQ(entry.drive->Read(5, 20, buffer.aligned.data), 0);
  EXPECT_TRUE(SectorsMatch(buffer.aligned.data, 5, 20));
}

// Aligned and unaligned buffers, the first and the last sectors, the largest
// request: every read brings exactly the sectors asked for.
TEST(DiskLinux, ReadsBringTheSectorsAskedFor) {
  ImageDir dir;
  const std::string image = dir.File("pattern.img");
  testsupport::WritePatternImage(image, 400);
  DriveEntry entry = OpenDrive('C', image);
  ASSERT_NE(entry.drive, nullptr) << entry.open_error;

  struct Case {
    uint64_t start;
    uint32_t count;
    size_t buffer_offset;  // 0: page aligned; else forces the bounce path
  };
  const Case cases[] = {{0, 1, 0}, {1, 1, 0}, {0, 127, 0}, {273, 127, 0}, {399, 1, 0},
                        {3, 7, 1}, {0, 127, 1}, {399, 1, 512}, {10, 3, 100}};
  for (const Case& c : cases) {
    Buffer buffer(size_t{c.count} * kSectorBytes);
    uint8_t* into = buffer.aligned.data + c.buffer_offset;
    std::memset(into, 0xEE, size_t{c.count} * kSectorBytes);
    ASSERT_EQ(entry.drive->Read(c.start, c.count, into), 0) << c.start << "+" << c.count;
    EXPECT_TRUE(SectorsMatch(into, c.start, c.count)) << c.start << "+" << c.count << " @" << c.buffer_offset;
  }
}

// A timed read of a drive of 4096-byte sectors reads the rounded-up span
// straight into the buffer it is given: the sectors asked lie inside it,
// and nothing is copied after the read. A buffer too small for the span,
// and a plain read, get the sectors asked at the buffer's start.
TEST(DiskLinux, ATimedReadOfLargerSectorsLandsItsWholeSpanWithoutACopy) {
  ImageDir dir;
  const std::string image = dir.File("pattern.img");
  testsupport::WritePatternImage(image, 400);
  testsupport::LoopDevice loop(image, 4096);
  if (loop.path().empty()) GTEST_SKIP() << loop.why();
  DriveEntry entry = OpenDrive('C', loop.path());
  ASSERT_NE(entry.drive, nullptr) << entry.open_error;
  ASSERT_TRUE(entry.drive->Direct());
  ASSERT_EQ(entry.drive->LogicalSectorBytes(), 4096u);

  struct Case {
    uint64_t start;
    uint32_t count;
    size_t buffer_bytes;
    uint64_t lands_from;   // the first sector at the buffer's start
    uint32_t lands;        // sectors there
  };
  const Case cases[] = {
      {1, 7, kLargestSpanBytes, 0, 8},      // SPB 7: one 4096-byte read from sector 0
      {0, 8, kLargestSpanBytes, 0, 8},      // SPB 8: the same read
      {9, 3, kLargestSpanBytes, 8, 8},
      {3, 127, kLargestSpanBytes, 0, 136},  // 17 sectors of the drive
      {1, 7, 4095, 1, 7},                   // no room for the span: as a plain read
  };
  for (const Case& c : cases) {
    Buffer buffer(kLargestSpanBytes);
    std::memset(buffer.aligned.data, 0xEE, kLargestSpanBytes);
    ASSERT_EQ(entry.drive->ReadSpan(c.start, c.count, buffer.aligned.data, c.buffer_bytes), 0)
        << c.start << "+" << c.count;
    EXPECT_TRUE(SectorsMatch(buffer.aligned.data, c.lands_from, c.lands)) << c.start << "+" << c.count;
  }
  Buffer buffer(kLargestSpanBytes);
  ASSERT_EQ(entry.drive->Read(1, 7, buffer.aligned.data), 0);
  EXPECT_TRUE(SectorsMatch(buffer.aligned.data, 1, 7));
  EXPECT_EQ(entry.drive->ReadSpan(399, 2, buffer.aligned.data, kLargestSpanBytes), kSectorNotFound);
}

TEST(DiskLinux, ReadsPastTheEndAreSectorNotFound) {
  ImageDir dir;
  const std::string image = dir.File("small.img");
  testsupport::WritePatternImage(image, 100);
  DriveEntry entry = OpenDrive('C', image);
  ASSERT_NE(entry.drive, nullptr) << entry.open_error;
  Buffer buffer(127 * kSectorBytes);

  for (const Span c : {Span{100, 1}, Span{99, 2}, Span{0, 101}, Span{~0ull, 1}, Span{~0ull - 1, 127}})
    EXPECT_EQ(entry.drive->Read(c.start, c.count, buffer.aligned.data), kSectorNotFound) << c.start << "+" << c.count;
  EXPECT_EQ(entry.drive->Read(99, 1, buffer.aligned.data), 0);
}

// An image that is not a whole number of sectors: the partial sector at the
// end is not part of the drive.
TEST(DiskLinux, PartialLastSectorIsNotPartOfTheDrive) {
  ImageDir dir;
  const std::string image = dir.File("odd.img");
  testsupport::WritePatternImage(image, 10);
  std::filesystem::resize_file(image, 10 * kSectorBytes + 300);
  DriveEntry entry = OpenDrive('C', image);
  ASSERT_NE(entry.drive, nullptr);
  EXPECT_EQ(entry.drive->SizeSectors(), 10u);
  Buffer buffer(kSectorBytes);
  EXPECT_EQ(entry.drive->Read(9, 1, buffer.aligned.data), 0);
  EXPECT_TRUE(SectorsMatch(buffer.aligned.data, 9, 1));
  EXPECT_EQ(entry.drive->Read(10, 1, buffer.aligned.data), kSectorNotFound);
}

TEST(DiskLinux, LargeSparseImageHasItsSixtyFourBitSize) {
  ImageDir dir;
  const std::string image = dir.File("big.img");
  constexpr uint64_t kBytes = 3'000'000'000'000ull;  // 3 TB
  ASSERT_TRUE(testsupport::MakeSparseImage(image, kBytes));
  DriveEntry entry = OpenDrive('C', image);
  ASSERT_NE(entry.drive, nullptr) << entry.open_error;
  EXPECT_EQ(entry.drive->SizeSectors(), kBytes / kSectorBytes);

  Buffer buffer(2 * kSectorBytes);
  EXPECT_EQ(entry.drive->Read(kBytes / kSectorBytes - 1, 1, buffer.aligned.data), 0);
  EXPECT_EQ(entry.drive->Read(kBytes / kSectorBytes - 1, 2, buffer.aligned.data), kSectorNotFound);
}

TEST(DiskLinux, PathsThatCannotBeDrivesSayWhy) {
  ImageDir dir;
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string locked = dir.File("locked.img");
  testsupport::WritePatternImage(locked, 4);
  ::chmod(locked.c_str(), 0);
  const bool root = ::geteuid() == 0;

  struct Case {
    std::string path;
    std::string reason;
  };
  std::vector<Case> cases = {{dir.File("missing.img"), std::strerror(ENOENT)},
                             {dir.path(), std::strerror(EISDIR)},
                             {fifo, "not a block device or an image file"},
                             {"/dev/null", "not a block device or an image file"}};
  if (!root) cases.push_back({locked, std::strerror(EACCES)});
  for (const Case& c : cases) {
    const DriveEntry entry = OpenDrive('E', c.path);
    EXPECT_EQ(entry.drive, nullptr) << c.path;
    EXPECT_EQ(entry.open_error, c.reason) << c.path;
    EXPECT_EQ(entry.path, c.path);
  }
}

TEST(DiskLinux, ReadFaultsBecomeDosFormCodes) {
  struct Case {
    int error;
    uint16_t code;
  };
  for (const Case c : {Case{EIO, 0x100B}, Case{EBADMSG, 0x100B}, Case{ENOMEDIUM, 0x8002}, Case{ENXIO, 0x8002},
                       Case{ENODEV, 0x8002}, Case{EINVAL, 0x0101}})
    EXPECT_EQ(CodeOfErrno(c.error), c.code) << std::strerror(c.error);
}

TEST(DiskLinux, AlignedBuffersAreAlignedForDirectReads) {
  for (size_t bytes : {size_t{1}, size_t{512}, size_t{127 * 512}, size_t{1 << 20}}) {
    AlignedBuffer buffer = AllocateAligned(bytes);
    ASSERT_NE(buffer.data, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data) % 4096, 0u);
    EXPECT_EQ(buffer.bytes, bytes);
    std::memset(buffer.data, 1, bytes);
    Release(buffer);
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_EQ(buffer.bytes, 0u);
  }
}

// Holes are looked for only in the range asked about: an image with data in
// its first 64 sectors and a hole from sector 1024 on.
TEST(DiskLinux, ImageFilesHaveSectorsOf512BytesAndSayWhereTheirHolesAre) {
  ImageDir dir;
  const std::string dense = dir.File("dense.img");
  testsupport::WritePatternImage(dense, 256);
  const std::string partly = dir.File("partly.img");
  testsupport::WritePatternImage(partly, 1024);
  std::filesystem::resize_file(partly, 4096 * kSectorBytes);
  struct Case {
    const std::string& image;
    uint64_t start, count;
    bool holes;
  };
  const Case cases[] = {
      {dense, 0, 256, false},  {dense, 0, 100000, false},   // past the end: only the file counts
      {partly, 0, 127, false}, {partly, 1000, 24, false},
      {partly, 0, 4096, true}, {partly, 1000, 25, true}, {partly, 3000, 1, true},
      {partly, 5000, 10, false},                              // wholly past the end
  };
  for (const Case& c : cases) {
    DriveEntry entry = OpenDrive('C', c.image);
    ASSERT_NE(entry.drive, nullptr) << entry.open_error;
    EXPECT_EQ(entry.drive->LogicalSectorBytes(), kSectorBytes);
    EXPECT_EQ(entry.drive->Holes(c.start, c.count), c.holes) << c.image << " " << c.start << "+" << c.count;
  }
}

// A loop device with 4096-byte logical blocks: 512-byte sectors are read
// through the smallest aligned span. Needs the rights to set up a loop
// device; elsewhere the test is skipped.
TEST(DiskLinux, DeviceWithLargeBlocksReadsWholeSectorsAnyway) {
  if (::geteuid() != 0 || std::system("command -v losetup >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "needs root and losetup";
  ImageDir dir;
  const std::string image = dir.File("4k.img");
  testsupport::WritePatternImage(image, 256);
  const std::string device_file = dir.File("device");
  const std::string attach = "losetup --find --show --read-only --sector-size 4096 '" + image + "' > '" +
                             device_file + "' 2>/dev/null";
  if (std::system(attach.c_str()) != 0) GTEST_SKIP() << "no loop device could be set up";
  std::string device;
  std::ifstream(device_file) >> device;
  ASSERT_FALSE(device.empty());
  {
    DriveEntry entry = OpenDrive('F', device);
    if (entry.drive != nullptr) {
      EXPECT_EQ(entry.drive->SizeSectors(), 256u);
      EXPECT_TRUE(entry.drive->Direct());
      EXPECT_EQ(entry.drive->LogicalSectorBytes(), 4096u);
      EXPECT_FALSE(entry.drive->Holes(0, 256));   // a device has none, whatever its file holds
      Buffer buffer(127 * kSectorBytes);
      for (const Span c : {Span{0, 1}, Span{1, 1}, Span{7, 2}, Span{3, 127}, Span{255, 1}, Span{129, 127}}) {
        std::memset(buffer.aligned.data, 0xEE, 127 * kSectorBytes);
        EXPECT_EQ(entry.drive->Read(c.start, c.count, buffer.aligned.data), 0) << c.start;
        EXPECT_TRUE(SectorsMatch(buffer.aligned.data, c.start, c.count)) << c.start << "+" << c.count;
      }
      EXPECT_EQ(entry.drive->Read(255, 2, buffer.aligned.data), kSectorNotFound);
    } else {
      ADD_FAILURE() << entry.open_error;
    }
  }
  const std::string detach = "losetup --detach '" + device + "'";
  EXPECT_EQ(std::system(detach.c_str()), 0);
}

}  // namespace
}  // namespace host::disk
