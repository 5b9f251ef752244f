// The drive table of a run without --drive, found through sysfs:
//   /sys/block/NAME            one folder per whole disk; "size" holds its
//                              length in 512-byte units, "device/model" the
//                              model where the bus reports one, and a loop
//                              device has "loop/backing_file" while attached,
//                              with "loop/offset" (bytes into the file) and
//                              "loop/dio" (1: the file is read direct)
//   /sys/dev/block/MAJ:MIN     a link to the folder of any block device;
//                              a partition's folder holds a "partition" file
//                              and sits inside its disk's folder; its
//                              "start" is its first sector on the disk
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "host/disk.h"
#include "host/disk_linux.h"

namespace host::disk {
namespace {

namespace fs = std::filesystem;

// A missing file, an empty one and a blank first line all come back as the empty string, so
// callers test only for that. Inner spaces stay: "  AB 12 \n" gives "AB 12".
std::string FirstLineOf(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  const auto last = line.find_last_not_of(" \t\r\n");
  if (last == std::string::npos) return {};
  // Cannot fail here: the search above found a character that is neither blank nor a line end, so
  // substr gets a valid start.
  const auto first = line.find_first_not_of(" \t");
  return line.substr(first, last + 1 - first);
}

// Searching backwards from position 0 tries a match at the start only and does not scan the rest
// of the text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// RAM disks and diskette devices have places of their own (none, A:/B:).
bool LeftOut(const WholeDisk& disk) {
  // Also catches a disk whose "size" file could not be read, as its empty text parses to 0.
  if (disk.size_sectors == 0) return true;
  if (StartsWith(disk.name, "ram") || StartsWith(disk.name, "zram")) return true;
  // The length test matters because all_of is true for an empty range: without it a bare "fd"
  // would count as a diskette. "fd0" is left out, "fdx" is not.
  if (StartsWith(disk.name, "fd") && disk.name.size() > 2 &&
      std::all_of(disk.name.begin() + 2, disk.name.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return true;
  return StartsWith(disk.name, "loop") && !disk.has_backing_file;
}

bool IsBlockDevice(const char* path) {
  struct stat st{};
  return ::stat(path, &st) == 0 && S_ISBLK(st.st_mode);
}

}  // namespace

// A "block" folder that cannot be opened gives an empty list, through the error code, rather than
// an exception.
std::vector<WholeDisk> ListWholeDisks(const std::string& sys_root) {
  std::vector<WholeDisk> disks;
  std::error_code error;
  for (const auto& item : fs::directory_iterator(fs::path(sys_root) / "block", error)) {
    WholeDisk disk;
    disk.name = item.path().filename().string();
    const std::string size_text = FirstLineOf(item.path() / "size");
    disk.size_sectors = std::strtoull(size_text.c_str(), nullptr, 10);
    disk.has_backing_file = !FirstLineOf(item.path() / "loop" / "backing_file").empty();
    disks.push_back(disk);
  }
  // Directory order is unspecified, and drive letters follow from this one. Names compare byte by
  // byte, so "nvme10n1" comes before "nvme2n1" and "sdaa" before "sdb".
  std::sort(disks.begin(), disks.end(), [](const WholeDisk& a, const WholeDisk& b) { return a.name < b.name; });
  return disks;
}

// The link must be resolved first, since only the real folder of a partition has its disk as
// parent: 8:1 may lead to .../sda/sda1, which holds "partition", so the answer is "sda".
std::optional<std::string> WholeDiskOf(const std::string& sys_root, uint32_t major, uint32_t minor) {
  const fs::path link = fs::path(sys_root) / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor));
  std::error_code error;
  const fs::path device = fs::canonical(link, error);
  if (error) return std::nullopt;
  if (fs::exists(device / "partition", error)) return device.parent_path().filename().string();
  return device.filename().string();
}

// Works from its arguments alone and touches no files, so any set of disks can be tried on it.
std::vector<DiscoveredDrive> OrderDrives(bool fd0_exists, bool fd1_exists, const std::vector<WholeDisk>& disks,
                                         const std::optional<std::string>& current_disk) {
  std::vector<DiscoveredDrive> drives;
  if (fd0_exists) drives.push_back({'A', "/dev/fd0"});
  if (fd1_exists) drives.push_back({'B', "/dev/fd1"});

  std::vector<std::string> names;
  for (const WholeDisk& disk : disks)
    if (!LeftOut(disk)) names.push_back(disk.name);
  if (names.empty()) return drives;
  // Stays at the first name when the current disk is unknown or was itself left out above. With
  // nvme0n1, sda, sdb and sdb current, the rotation gives sdb as C:, nvme0n1 as D:, sda as E:.
  auto first = names.begin();
  if (current_disk) {
    const auto found = std::find(names.begin(), names.end(), *current_disk);
    if (found != names.end()) first = found;
  }
  // The current disk moves to the front; the rest keep their name order.
  std::rotate(names.begin(), first, first + 1);
  char letter = 'C';
  for (const std::string& name : names) {
    // C to Z serve 24 disks; any further ones get no letter.
    if (letter > 'Z') break;
    drives.push_back({letter++, DevicePathOf(name)});
  }
  return drives;
}

std::string DevicePathOf(const std::string& block_name) {
  std::string path = "/dev/" + block_name;
  std::replace(path.begin(), path.end(), '!', '/');
  return path;
}

// A device that is no loop has no "loop/backing_file" and so ends in nullopt, as does a loop with
// nothing attached.
std::optional<LoopBacking> LoopBackingOf(const std::string& sys_root, uint32_t major, uint32_t minor) {
  const fs::path link = fs::path(sys_root) / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor));
  std::error_code error;
  fs::path device = fs::canonical(link, error);
  if (error) return std::nullopt;
  uint64_t partition_start_bytes = 0;
  if (fs::exists(device / "partition", error)) {
    // Has to be read before device moves up to the parent, which holds the "loop" folder. A start
    // of 2048 gives 1048576 bytes.
    partition_start_bytes = std::strtoull(FirstLineOf(device / "start").c_str(), nullptr, 10) * kSectorBytes;
    device = device.parent_path();
  }
  LoopBacking loop;
  loop.backing_file = FirstLineOf(device / "loop" / "backing_file");
  if (loop.backing_file.empty()) return std::nullopt;
  // A backing file removed while attached is listed with this behind it.
  constexpr std::string_view kDeleted = " (deleted)";
  // The strict comparison keeps a path made of nothing but the suffix from being cut to an empty
  // one.
  if (loop.backing_file.size() > kDeleted.size() && loop.backing_file.ends_with(kDeleted))
    loop.backing_file.resize(loop.backing_file.size() - kDeleted.size());
  // Both offsets add up: a loop set 1048576 bytes into its file, with a partition 1048576 bytes
  // into the loop, starts at byte 2097152 of the file. LinuxDrive::Holes relies on this sum.
  loop.offset_bytes = std::strtoull(FirstLineOf(device / "loop" / "offset").c_str(), nullptr, 10) + partition_start_bytes;
  // A missing "dio" file reads as not direct, which makes OpenDrive mark the drive cached.
  loop.direct_io = FirstLineOf(device / "loop" / "dio") == "1";
  return loop;
}

// Uses st_rdev, the number of the device the node stands for; st_dev would be the file system the
// node lies in.
std::string ModelOf(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return {};
  const auto disk = WholeDiskOf("/sys", ::major(st.st_rdev), ::minor(st.st_rdev));
  if (!disk) return {};
  // The name comes from sysfs and still has any '!' in it, so it serves as a folder name
  // unchanged.
  const fs::path folder = fs::path("/sys/block") / *disk;
  std::string model = FirstLineOf(folder / "device" / "model");
  if (model.empty()) {
    const std::string backing = FirstLineOf(folder / "loop" / "backing_file");
    if (!backing.empty()) model = "loop device of " + backing;
  }
  return model;
}

std::optional<uint64_t> SizeOfPath(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // A tail shorter than a sector is dropped, as in LinuxDrive: 1000 bytes count as 1 sector.
  if (S_ISREG(st.st_mode)) return static_cast<uint64_t>(st.st_size) / kSectorBytes;
  if (!S_ISBLK(st.st_mode)) return std::nullopt;
  // The device's own folder, so a partition gives its own length and not its disk's.
  const fs::path size_file = fs::path("/sys/dev/block") /
                             (std::to_string(::major(st.st_rdev)) + ":" + std::to_string(::minor(st.st_rdev))) / "size";
  const std::string size_text = FirstLineOf(size_file);
  // Keeps an unknown size (nullopt) apart from a device that reports 0.
  if (size_text.empty()) return std::nullopt;
  return std::strtoull(size_text.c_str(), nullptr, 10);
}

std::string HumanSize(uint64_t size_sectors) {
  static constexpr const char* kUnits[] = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB"};
  double value = static_cast<double>(size_sectors) * kSectorBytes;
  size_t unit = 0;
  // 2930 sectors are 1500160 bytes; two divisions leave 1.50016, shown as "1.5 MB". The second
  // condition stops at the last unit, however large the value.
  while (value >= 1000.0 && unit + 1 < std::size(kUnits)) {
    value /= 1000.0;
    ++unit;
  }
  char text[32];
  if (unit == 0)
    std::snprintf(text, sizeof text, "%.0f bytes", value);
  else
    std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  return text;
}

std::vector<DriveEntry> DiscoverDrives() {
  std::optional<std::string> current_disk;
  struct stat st{};
  // Here st_dev is wanted: the device of the file system holding the current directory. One
  // without a block device of its own, such as tmpfs, leaves current_disk empty.
  if (::stat(".", &st) == 0) current_disk = WholeDiskOf("/sys", ::major(st.st_dev), ::minor(st.st_dev));
  const auto order =
      OrderDrives(IsBlockDevice("/dev/fd0"), IsBlockDevice("/dev/fd1"), ListWholeDisks("/sys"), current_disk);
  std::vector<DriveEntry> entries;
  // A disk that cannot be opened still gets its entry, with a null drive and the reason, so the
  // letters after it do not shift.
  for (const DiscoveredDrive& drive : order) entries.push_back(OpenDrive(drive.letter, drive.path));
  return entries;
}

}  // namespace host::disk
