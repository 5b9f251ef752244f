#pragma once
// What the Linux drive files share among themselves (and with their tests):
// the sysfs look-ups behind the drive table. Not for use outside host/.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host::disk {

// One entry of /sys/block: a whole disk, as the kernel lists it.
struct WholeDisk {
  std::string name;            // "sda", "nvme0n1", "loop3"
  uint64_t size_sectors = 0;   // from its "size" file, 512-byte units
  bool has_backing_file = false;  // loop devices: something is attached
};

// The whole disks under sys_root + "/block", in name order.
std::vector<WholeDisk> ListWholeDisks(const std::string& sys_root);

// The whole disk that holds the device major:minor (a partition's parent,
// or the disk itself), or nothing when sysfs does not know it.
std::optional<std::string> WholeDiskOf(const std::string& sys_root, uint32_t major, uint32_t minor);

// The drive order of an unnamed table: the diskette devices that exist
// (A: and B:), then the disk holding the current directory as C: (the first
// listed disk when it is not known), then the other disks. Disks of no size,
// RAM disks and loop devices with nothing attached are left out.
struct DiscoveredDrive {
  char letter = 'C';
  std::string path;
};
std::vector<DiscoveredDrive> OrderDrives(bool fd0_exists, bool fd1_exists,
                                         const std::vector<WholeDisk>& disks,
                                         const std::optional<std::string>& current_disk);

// The /dev path of a /sys/block name ("cciss!c0d0" is /dev/cciss/c0d0).
std::string DevicePathOf(const std::string& block_name);

// What stands behind a loop device, or a partition of one, while a file is
// attached: the backing file, where in it the device's first byte lies, and
// whether the loop reads the file with direct I/O (without it every read
// of the device may come from the file's pages in the system cache).
struct LoopBacking {
  std::string backing_file;
  uint64_t offset_bytes = 0;
  bool direct_io = false;
};
std::optional<LoopBacking> LoopBackingOf(const std::string& sys_root, uint32_t major, uint32_t minor);

// The model of the disk behind a block device path, where sysfs has one.
std::string ModelOf(const std::string& path);

// The size of a path that need not be openable: a block device's sysfs size,
// a file's length, in 512-byte sectors.
std::optional<uint64_t> SizeOfPath(const std::string& path);

// The DOS-form code of a failed read's errno: EIO and other read faults a
// data error, a missing medium or device not ready, EINVAL a bad request.
uint16_t CodeOfErrno(int error);

// The text of a size for people: "1.5 MB", "274.9 GB" (decimal units).
std::string HumanSize(uint64_t size_sectors);

}  // namespace host::disk
