// Finding the drives of a run without --drive: the sysfs look-ups over a
// made-up sysfs tree, and the order of the letters.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "host/disk.h"
#include "host/disk_linux.h"
#include "tests/support/disk_images.h"

namespace host::disk {
namespace {

namespace fs = std::filesystem;

// Builds a small sysfs block tree in a test folder and checks what the look-ups make of it, then
// checks letter order, paths and size texts on plain values, and last the machine's real drives.
// ListWholeDisks, WholeDiskOf and LoopBackingOf take the sysfs root as an argument, so the tree
// can stand in for /sys. AddDisk has to come before AddPartition in a tree, since it makes the
// dev/block folder the partition's link goes into. OrderDrives needs no tree: it works on a list
// of WholeDisk values.
void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text << "\n";
}

// /sys/block/NAME links into /sys/devices, as the kernel lays it out.
void AddDisk(const fs::path& sys, const std::string& name, const std::string& dev, uint64_t size) {
  const fs::path folder = sys / "devices" / "virtual" / "block" / name;
  WriteFile(folder / "size", std::to_string(size));
  WriteFile(folder / "dev", dev);
  fs::create_directories(sys / "block");
  fs::create_symlink(folder, sys / "block" / name);
  fs::create_directories(sys / "dev" / "block");
  fs::create_symlink(folder, sys / "dev" / "block" / dev);
}

// The partition's folder lies inside its disk's folder and is linked by number in dev/block but
// not in block. So it can be found by number, with its disk as the folder above, and yet is no
// whole disk in the listing.
void AddPartition(const fs::path& sys, const std::string& disk, const std::string& name, const std::string& dev) {
  const fs::path folder = sys / "devices" / "virtual" / "block" / disk / name;
  WriteFile(folder / "partition", "1");
  WriteFile(folder / "size", "100");
  fs::create_symlink(folder, sys / "dev" / "block" / dev);
}

TEST(DiskDiscovery, SysfsListsDisksInNameOrderAndFindsAPartitionsDisk) {
  testsupport::ImageDir dir;
  const fs::path sys = dir.path();
  AddDisk(sys, "sdb", "8:16", 2000);
  AddDisk(sys, "loop1", "7:1", 0);
  AddDisk(sys, "loop0", "7:0", 500);
  WriteFile(sys / "devices" / "virtual" / "block" / "loop0" / "loop" / "backing_file", "/srv/images/a.img");
  AddDisk(sys, "sda", "8:0", 1000);
  AddPartition(sys, "sda", "sda2", "8:2");

  const std::vector<WholeDisk> disks = ListWholeDisks(sys.string());
  // Four, not five: sda2 is left out, while loop1 stays in with size 0, as passing over empty
  // disks is left to OrderDrives.
  ASSERT_EQ(disks.size(), 4u);
  EXPECT_EQ(disks[0].name, "loop0");
  EXPECT_TRUE(disks[0].has_backing_file);
  EXPECT_EQ(disks[0].size_sectors, 500u);
  EXPECT_EQ(disks[1].name, "loop1");
  EXPECT_FALSE(disks[1].has_backing_file);
  EXPECT_EQ(disks[2].name, "sda");
  EXPECT_EQ(disks[3].name, "sdb");
  EXPECT_EQ(disks[3].size_sectors, 2000u);

  // 8:2 leads to the folder sda/sda2, whose parent names the disk; 8:16 is a whole disk and gives
  // its own name.
  EXPECT_EQ(WholeDiskOf(sys.string(), 8, 2), std::optional<std::string>("sda"));
  EXPECT_EQ(WholeDiskOf(sys.string(), 8, 16), std::optional<std::string>("sdb"));
  EXPECT_EQ(WholeDiskOf(sys.string(), 0, 45), std::nullopt) << "a file system of no device (overlay, tmpfs)";
  EXPECT_TRUE(ListWholeDisks(dir.File("nothing")).empty());
}

// Each drive ends in a space, the last too, so the expected texts do as well, and no drives give
// an empty text.
std::string Letters(const std::vector<DiscoveredDrive>& drives) {
  std::string text;
  for (const DiscoveredDrive& drive : drives) text += std::string(1, drive.letter) + "=" + drive.path + " ";
  return text;
}

// What stands behind a loop device: its file, where the device lies in it
// (a partition of the loop further in by its start), and whether the file
// is read direct; a plain disk and a loop with nothing attached have none.
TEST(DiskDiscovery, ALoopDevicesBackingFileItsOffsetAndItsDirectReads) {
  testsupport::ImageDir dir;
  const fs::path sys = dir.path();
  const fs::path loops = sys / "devices" / "virtual" / "block";
  AddDisk(sys, "loop0", "7:0", 500);
  WriteFile(loops / "loop0" / "loop" / "backing_file", "/srv/images/a.img");
  WriteFile(loops / "loop0" / "loop" / "offset", "0");
  WriteFile(loops / "loop0" / "loop" / "dio", "1");
  AddDisk(sys, "loop1", "7:1", 500);
  // The kernel adds " (deleted)" once the backing file is unlinked; the path expected below comes
  // without it.
  WriteFile(loops / "loop1" / "loop" / "backing_file", "/dev/shm/b.img (deleted)");
  WriteFile(loops / "loop1" / "loop" / "offset", "1048576");
  WriteFile(loops / "loop1" / "loop" / "dio", "0");
  AddPartition(sys, "loop1", "loop1p1", "259:1");
  // The start counts 512-byte sectors: 1048576 + 2048 * 512 puts the partition 2097152 bytes into
  // the file.
  WriteFile(loops / "loop1" / "loop1p1" / "start", "2048");
  AddDisk(sys, "loop2", "7:2", 0);
  AddDisk(sys, "sda", "8:0", 1000);

  struct Case {
    uint32_t major, minor;
    bool loop;
    std::string backing_file;
    uint64_t offset_bytes;
    bool direct_io;
  };
  const Case cases[] = {
      {7, 0, true, "/srv/images/a.img", 0, true},
      {7, 1, true, "/dev/shm/b.img", 1048576, false},
      {259, 1, true, "/dev/shm/b.img", 1048576 + 2048 * 512, false},
      {7, 2, false, "", 0, false},
      {8, 0, false, "", 0, false},
      {8, 9, false, "", 0, false},   // not in sysfs at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + ":" + std::to_string(c.minor));
    const std::optional<LoopBacking> loop = LoopBackingOf(sys.string(), c.major, c.minor);
    ASSERT_EQ(loop.has_value(), c.loop);
    if (!loop) continue;
    EXPECT_EQ(loop->backing_file, c.backing_file);
    EXPECT_EQ(loop->offset_bytes, c.offset_bytes);
    EXPECT_EQ(loop->direct_io, c.direct_io);
  }
}

TEST(DiskDiscovery, LettersGoToDisketteDevicesTheCurrentDiskAndTheRest) {
  // Only loop0, nvme0n1 and sda get letters from C: on: loop1 and sdb have size 0, loop2 has no
  // backing file, and ram0 and zram0 are memory. fd0 is in the list, yet gets A: by its flag
  // alone. The current disk goes first and the others follow in list order; one that is unfit
  // (zram0) or not listed (sdx) leaves C: to loop0.
  const std::vector<WholeDisk> disks = {{"loop0", 100, true}, {"loop1", 0, false}, {"loop2", 100, false},
                                        {"nvme0n1", 9000, false}, {"ram0", 8192, false}, {"sda", 5000, false},
                                        {"sdb", 0, false}, {"zram0", 4096, false}, {"fd0", 2880, false}};
  struct Case {
    bool fd0, fd1;
    std::optional<std::string> current;
    std::string expected;
  };
  const Case cases[] = {
      {false, false, "sda", "C=/dev/sda D=/dev/loop0 E=/dev/nvme0n1 "},
      {true, true, "nvme0n1", "A=/dev/fd0 B=/dev/fd1 C=/dev/nvme0n1 D=/dev/loop0 E=/dev/sda "},
      {true, false, std::nullopt, "A=/dev/fd0 C=/dev/loop0 D=/dev/nvme0n1 E=/dev/sda "},
      {false, false, "zram0", "C=/dev/loop0 D=/dev/nvme0n1 E=/dev/sda "},
      {false, false, "sdx", "C=/dev/loop0 D=/dev/nvme0n1 E=/dev/sda "},
  };
  for (const Case& c : cases) EXPECT_EQ(Letters(OrderDrives(c.fd0, c.fd1, disks, c.current)), c.expected);
  EXPECT_EQ(Letters(OrderDrives(false, false, {}, std::nullopt)), "");
}

TEST(DiskDiscovery, LettersStopAtZ) {
  std::vector<WholeDisk> disks;
  for (int i = 0; i < 30; ++i) disks.push_back({"vd" + std::string(1, static_cast<char>('a' + i / 10)) +
                                                    std::to_string(i % 10), 100, false});
  // C: to Z: are 24 letters, so six of the 30 disks, named vda0 to vdc9, get none.
  const auto drives = OrderDrives(false, false, disks, std::nullopt);
  ASSERT_EQ(drives.size(), 24u);
  EXPECT_EQ(drives.back().letter, 'Z');
}

TEST(DiskDiscovery, DevicePathsOfBlockNames) {
  EXPECT_EQ(DevicePathOf("sda"), "/dev/sda");
  // The kernel writes a slash in a device name as ! in sysfs, where a file name cannot hold one;
  // the path needs it back.
  EXPECT_EQ(DevicePathOf("cciss!c0d0"), "/dev/cciss/c0d0");
}

// The argument is in 512-byte sectors and the units are powers of 1000: 2880 * 512 = 1474560
// bytes, shown as 1.5 MB.
TEST(DiskDiscovery, HumanSizes) {
  EXPECT_EQ(HumanSize(0), "0 bytes");
  EXPECT_EQ(HumanSize(1), "512 bytes");
  EXPECT_EQ(HumanSize(2880), "1.5 MB");
  EXPECT_EQ(HumanSize(409600), "209.7 MB");
  EXPECT_EQ(HumanSize(5'859'375'000ull), "3.0 TB");
}

// On this machine: the letters found are distinct, in order from C: (or A:)
// on, each a block device; the current folder's disk is C: when it has one.
TEST(DiskDiscovery, TheSystemsOwnDrives) {
  const std::vector<DriveEntry> drives = DiscoverDrives();
  std::string letters;
  for (const DriveEntry& entry : drives) {
    letters += entry.letter;
    struct stat st{};
    EXPECT_EQ(::stat(entry.path.c_str(), &st), 0) << entry.path;
    EXPECT_TRUE(S_ISBLK(st.st_mode)) << entry.path;
    EXPECT_TRUE(entry.drive != nullptr || !entry.open_error.empty()) << entry.path;
  }
  // Strictly rising covers both order and no duplicates, and holds trivially when no drive is
  // found.
  for (size_t i = 1; i < letters.size(); ++i) EXPECT_LT(letters[i - 1], letters[i]);
  struct stat here{};
  ASSERT_EQ(::stat(".", &here), 0);
  const auto current = WholeDiskOf("/sys", ::major(here.st_dev), ::minor(here.st_dev));
  if (!current) return;
  const auto found = std::find_if(drives.begin(), drives.end(),
                                  [&](const DriveEntry& e) { return e.path == DevicePathOf(*current); });
  if (found != drives.end()) {
    EXPECT_EQ(found->letter, 'C');
  }
}

}  // namespace
}  // namespace host::disk
