// The device behind a drive letter, from read-only sources:
//   /sys/block/NAME              the whole disk: "serial" (virtio), "wwid"
//                                (NVMe), "queue/" (rotational,
//                                physical_block_size, scheduler,
//                                read_ahead_kb, max_sectors_kb), "device/"
//                                (vendor, model, rev or firmware_rev, serial,
//                                wwid, vpd_pg80: the SCSI unit serial page)
//   the folders above it         a USB device's "speed" (Mbit/s) and
//                                "serial"; an ATA port's
//                                linkN/ata_link/linkN/sata_spd; a PCIe
//                                function's current_link_width and
//                                current_link_speed
//   /run/udev/data/bMAJ:MIN      what udev learnt: ID_SERIAL_SHORT,
//                                ID_REVISION, ID_WWN, ...
//   /proc/self/mountinfo         the file system an image file lives on
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <regex>

#include "host/disk_linux.h"
#include "host/provenance_files.h"
#include "host/sha256.h"

namespace host::provenance {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDeviceDoesNotSay = "the device does not report it";
constexpr const char* kLoopIsNoDrive = "a loop device, not a drive: see backing_device";
constexpr const char* kImageIsNoDevice = "an image file, not a device: see backing_device";
constexpr const char* kNotAnImage = "a device, not an image file";

// A fact carries either a value or the reason it has none; Known leaves the reason empty.
TextFact Known(std::string value) { return {std::move(value), {}}; }
template <typename T>
Fact<T> Lacking(const std::string& reason) {
  // T appears only in the return type, so callers must name it, as in Lacking<bool>(reason).
  return {std::nullopt, reason};
}

// Whether a folder of the device's path is named as a bus's own ("usb1",
// "ata3", "host0").
bool HasPart(const fs::path& path, const std::regex& pattern) {
  // Each folder name must match as a whole: "usb1" fits usb[0-9]+, while "usbmisc" or "1-2" does
  // not.
  for (const fs::path& part : path)
    if (std::regex_match(part.string(), pattern)) return true;
  return false;
}

// The order of the tests decides. USB and SATA disks are also driven through a SCSI host, so their
// paths hold a hostN folder too; testing "host" earlier would call them all "scsi". A disk behind
// a virtio SCSI controller has both hostN and virtioN and is reported as "scsi".
std::optional<std::string> TransportOf(const std::string& name, const fs::path& device_path) {
  if (name.rfind("loop", 0) == 0) return "loop";
  if (HasPart(device_path, std::regex("usb[0-9]+"))) return "usb";
  if (name.rfind("nvme", 0) == 0) return "nvme";
  if (name.rfind("mmcblk", 0) == 0) return "mmc";
  if (HasPart(device_path, std::regex("ata[0-9]+"))) return "sata";
  if (HasPart(device_path, std::regex("host[0-9]+"))) return "scsi";
  if (name.rfind("vd", 0) == 0 || HasPart(device_path, std::regex("virtio[0-9]+"))) return "virtio";
  return std::nullopt;
}

// The nearest folder above the device (itself included) that holds file.
std::optional<fs::path> UpwardWith(const fs::path& device_path, const char* file) {
  std::error_code error;
  // The loop ends at the root, or after the folder named "devices" has itself been tried, so it
  // does not search the rest of sysfs. The error code keeps exists from throwing on a folder that
  // cannot be looked at, which then counts as not holding the file.
  for (fs::path at = device_path; at.has_relative_path() && at != at.root_path(); at = at.parent_path()) {
    if (fs::exists(at / file, error)) return at;
    if (at.filename() == "devices") break;
  }
  return std::nullopt;
}

// An unlisted speed gives an empty name, and UsbLink then shows the number without brackets.
std::string UsbSpeedName(const std::string& mbit_s) {
  if (mbit_s == "1.5") return "low speed";
  if (mbit_s == "12") return "full speed";
  if (mbit_s == "480") return "high speed";
  if (mbit_s == "5000") return "SuperSpeed";
  if (mbit_s == "10000") return "SuperSpeed+";
  if (mbit_s == "20000") return "SuperSpeed+ 20 Gbit/s";
  return {};
}

TextFact UsbLink(const fs::path& device_path) {
  // The block device sits several folders below its USB device, so the nearest folder with a
  // "speed" file is taken as that device.
  const auto usb_device = UpwardWith(device_path, "speed");
  if (!usb_device) return Lacking<std::string>("the USB device does not report its speed");
  const TextFact speed = TextOf(ReadTrimmed(*usb_device / "speed"), "the USB device does not report its speed");
  if (!speed.value) return speed;
  const std::string name = UsbSpeedName(*speed.value);
  // For "480" this gives "USB 480 Mbit/s (high speed)".
  return Known("USB " + *speed.value + " Mbit/s" + (name.empty() ? "" : " (" + name + ")"));
}

TextFact SataLink(const fs::path& device_path) {
  constexpr const char* kNoSpeed = "the SATA link does not report its speed";
  for (fs::path at = device_path; at.has_relative_path() && at != at.root_path(); at = at.parent_path()) {
    // Climbs until a folder is named like "ata3"; that port alone is then asked, and the search
    // goes no higher whatever it answers.
    if (!std::regex_match(at.filename().string(), std::regex("ata[0-9]+"))) continue;
    std::error_code error;
    std::vector<fs::path> links;
    // If the folder cannot be opened, the error code makes this the end iterator, so links stays
    // empty and the general reason is returned.
    for (const auto& item : fs::directory_iterator(at, error))
      if (item.path().filename().string().rfind("link", 0) == 0) links.push_back(item.path());
    // A directory lists its entries in no fixed order; sorting makes the choice among several
    // links repeatable.
    std::sort(links.begin(), links.end());
    for (const fs::path& link : links) {
      const TextFact speed = TextOf(ReadTrimmed(link / "ata_link" / link.filename() / "sata_spd"), kNoSpeed);
      // A link that answers "<unknown>" is passed over, so a later link of the same port can still
      // give the speed.
      if (speed.value && *speed.value != "<unknown>") return Known("SATA " + *speed.value);
      // Being readable only by root is a more useful reason than the general one, so it is
      // returned at once instead of being lost at the end of the loop.
      if (!speed.value && speed.reason == kNotReadableWithoutRoot) return speed;
    }
    return Lacking<std::string>(kNoSpeed);
  }
  return Lacking<std::string>(kNoSpeed);
}

TextFact PcieLink(const fs::path& device_path) {
  constexpr const char* kNoSpeed = "the PCIe link does not report its speed";
  // Speed and width are read from the same folder, so the pair describes one PCIe function. If
  // either is lacking, its reason is returned, the speed's first.
  const auto function = UpwardWith(device_path, "current_link_speed");
  if (!function) return Lacking<std::string>(kNoSpeed);
  const TextFact speed = TextOf(ReadTrimmed(*function / "current_link_speed"), kNoSpeed);
  const TextFact width = TextOf(ReadTrimmed(*function / "current_link_width"), kNoSpeed);
  if (!speed.value) return speed;
  if (!width.value) return width;
  std::string rate = *speed.value;
  // "8.0 GT/s PCIe": the bus is said in front.
  if (rate.ends_with(" PCIe")) rate.resize(rate.size() - 5);
  // Width "4" and speed "8.0 GT/s PCIe" give "PCIe x4 8.0 GT/s".
  return Known("PCIe x" + *width.value + " " + rate);
}

// An unknown bus arrives as an empty string and ends at the last line, as do scsi, virtio and mmc.
TextFact LinkOf(const std::string& transport, const fs::path& device_path) {
  if (transport == "usb") return UsbLink(device_path);
  if (transport == "sata") return SataLink(device_path);
  if (transport == "nvme") return PcieLink(device_path);
  if (transport == "loop") return Lacking<std::string>("a loop device has no link");
  return Lacking<std::string>("not a USB, SATA or NVMe device");
}

TextFact Udev(const std::map<std::string, std::string>& udev, const char* key) {
  const auto found = udev.find(key);
  // An empty property counts as absent. The fact returned then has neither value nor reason, so it
  // must not reach the caller's result; OrUdev sees to that.
  if (found == udev.end() || found->second.empty()) return {};
  return Known(found->second);
}

// A fact from sysfs, or where it has none, from udev's database.
TextFact OrUdev(TextFact from_sysfs, const std::map<std::string, std::string>& udev, const char* key) {
  if (from_sysfs.value) return from_sysfs;
  TextFact from_udev = Udev(udev, key);
  // When udev has nothing either, the sysfs fact is returned for the sake of its reason.
  return from_udev.value ? from_udev : from_sysfs;
}

// The SCSI unit serial number page: four bytes of header, then the serial.
TextFact VpdSerial(const fs::path& file) {
  const FileText page = ReadTrimmed(file);
  if (!page.text) return TextOf(page, kDeviceDoesNotSay);
  // A page of four bytes or fewer is header only and holds no serial.
  if (page.text->size() <= 4) return Lacking<std::string>(kDeviceDoesNotSay);
  std::string serial = page.text->substr(4);
  // Drops control bytes and those outside ASCII. Bytes from 0x80 up go whether char is signed
  // (negative, so below 0x20) or unsigned (above 0x7e).
  serial.erase(std::remove_if(serial.begin(), serial.end(), [](char c) { return c < 0x20 || c > 0x7e; }), serial.end());
  const auto first = serial.find_first_not_of(' ');
  if (first == std::string::npos) return Lacking<std::string>(kDeviceDoesNotSay);
  // Cuts the padding at both ends: in "  AB12 " the first kept index is 2 and the last 5, so 5 + 1
  // - 2 = 4 characters remain.
  return Known(serial.substr(first, serial.find_last_not_of(' ') + 1 - first));
}

TextFact SerialOf(const std::string& transport, const fs::path& block, const fs::path& device_path,
                  const std::map<std::string, std::string>& udev) {
  // The sources are tried in turn, each only while no serial is found: the disk's own files, the
  // USB device above it, the SCSI page, then udev.
  TextFact serial = FirstTextOf({block / "serial", block / "device" / "serial"}, kDeviceDoesNotSay);
  if (!serial.value && transport == "usb") {
    if (const auto usb_device = UpwardWith(device_path, "speed")) {
      const TextFact usb_serial = TextOf(ReadTrimmed(*usb_device / "serial"), kDeviceDoesNotSay);
      // A USB device without a serial leaves the earlier fact, and so its reason, in place.
      if (usb_serial.value) serial = usb_serial;
    }
  }
  if (!serial.value) {
    const TextFact vpd = VpdSerial(block / "device" / "vpd_pg80");
    // A failed page replaces the earlier reason only when root could have read it, since that
    // tells the user how to get the serial.
    if (vpd.value || vpd.reason == kNotReadableWithoutRoot) serial = vpd;
  }
  return OrUdev(serial, udev, "ID_SERIAL_SHORT");
}

// What udev learnt of the whole disk (a partition's entry is its own).
std::map<std::string, std::string> DiskUdev(const fs::path& block, const ProvenanceRoots& roots) {
  const FileText numbers = ReadTrimmed(block / "dev");
  unsigned major = 0, minor = 0;
  // The "dev" file holds text such as "8:0". If it cannot be read or parsed, the empty map makes
  // each later udev lookup miss, and the facts keep their sysfs reasons.
  if (!numbers.text || std::sscanf(numbers.text->c_str(), "%u:%u", &major, &minor) != 2) return {};
  return UdevProperties(roots.udev_data, major, minor);
}

// The scheduler file names them all and brackets the one in use.
TextFact SchedulerOf(const fs::path& queue) {
  TextFact all = TextOf(ReadTrimmed(queue / "scheduler"), "the device's queue does not say");
  if (!all.value) return all;
  const auto open = all.value->find('[');
  const auto close = all.value->find(']', open);
  // In "[none] mq-deadline" the brackets stand at 0 and 5, so the four characters from 1, "none",
  // are returned. Text without brackets is returned whole.
  if (open != std::string::npos && close != std::string::npos)
    return Known(all.value->substr(open + 1, close - open - 1));
  return all;
}

void FillQueue(const fs::path& block, DeviceProvenance& device) {
  constexpr const char* kQueueDoesNotSay = "the device's queue does not say";
  const fs::path queue = block / "queue";
  const NumberFact rotational = NumberOf(ReadTrimmed(queue / "rotational"), kQueueDoesNotSay);
  // Turns the number into a flag, non-zero meaning rotational; an unreadable file stays a lacking
  // fact with its reason and is not reported as false.
  device.rotational = rotational.value ? FlagFact{*rotational.value != 0, {}} : FlagFact{std::nullopt, rotational.reason};
  device.physical_sector_bytes = NumberOf(ReadTrimmed(queue / "physical_block_size"), kQueueDoesNotSay);
  device.scheduler = SchedulerOf(queue);
  device.read_ahead_kb = NumberOf(ReadTrimmed(queue / "read_ahead_kb"), kQueueDoesNotSay);
  device.max_sectors_kb = NumberOf(ReadTrimmed(queue / "max_sectors_kb"), kQueueDoesNotSay);
}

// Must cover the same fields as FillQueue, so that a queue fact without a value still says why; a
// field added there belongs here too.
void LackQueue(const std::string& reason, DeviceProvenance& device) {
  device.rotational = Lacking<bool>(reason);
  device.physical_sector_bytes = Lacking<int64_t>(reason);
  device.scheduler = Lacking<std::string>(reason);
  device.read_ahead_kb = Lacking<int64_t>(reason);
  device.max_sectors_kb = Lacking<int64_t>(reason);
}

void LackIdentity(const std::string& reason, DeviceProvenance& device) {
  device.vendor = device.model = device.serial = device.firmware = device.wwn = Lacking<std::string>(reason);
}

// The file system a file lives on and the device that stands under it;
// the device's whole disk's sysfs folder, where there is one.
std::optional<fs::path> FillFileSystem(const std::string& file, const ProvenanceRoots& roots, DeviceProvenance& device) {
  struct stat st{};
  if (::stat(file.c_str(), &st) != 0) {
    // errno is read straight after the failed stat, before another call can change it.
    const std::string reason = std::string("the file cannot be looked at: ") + std::strerror(errno);
    device.filesystem = device.backing_device = Lacking<std::string>(reason);
    return std::nullopt;
  }
  // st_dev is the device of the file system that holds the file, not of the file itself.
  const uint32_t major = ::major(st.st_dev), minor = ::minor(st.st_dev);
  const auto mount = MountOfDevice(roots.proc, major, minor);
  device.filesystem = mount ? Known(mount->type) : Lacking<std::string>("not in the mount table");
  const std::string type = mount ? mount->type : std::string("unknown");
  // Linux gives major 0 to file systems that are not tied to one block device, such as tmpfs or
  // btrfs, and those have no entry under dev/block.
  if (major != 0) {
    const fs::path link = fs::path(roots.sys) / "dev" / "block" / (std::to_string(major) + ":" + std::to_string(minor));
    std::error_code error;
    // The entry, such as "8:1", is a link; resolving it gives the device's real folder, whose last
    // part is the kernel's name, such as "sda1". If it does not resolve, the mount's source is
    // tried below.
    const fs::path folder = fs::canonical(link, error);
    if (!error) {
      device.backing_device = Known(disk::DevicePathOf(folder.filename().string()));
      // The backing device may be a partition, but the folder returned is its whole disk's,
      // because that is where the "queue" folder is.
      const auto whole = disk::WholeDiskOf(roots.sys, major, minor);
      if (whole) return fs::path(roots.sys) / "block" / *whole;
      return std::nullopt;
    }
  }
  // A file system of no device number of its own may still name its device.
  if (mount && mount->source.rfind("/dev/", 0) == 0) {
    // Named before the stat, so the source is still reported when its node cannot be examined.
    device.backing_device = Known(mount->source);
    struct stat source{};
    if (::stat(mount->source.c_str(), &source) == 0 && S_ISBLK(source.st_mode)) {
      // st_rdev is the device the node stands for; st_dev would be the file system that /dev
      // itself is on.
      const auto whole = disk::WholeDiskOf(roots.sys, ::major(source.st_rdev), ::minor(source.st_rdev));
      if (whole) return fs::path(roots.sys) / "block" / *whole;
    }
    return std::nullopt;
  }
  device.backing_device = Lacking<std::string>("the file system (" + type + ") stands on no block device");
  return std::nullopt;
}

DeviceProvenance ImageProvenance(const std::string& path, const ProvenanceRoots& roots) {
  DeviceProvenance device;
  device.transport = Known("file");
  LackIdentity(kImageIsNoDevice, device);
  device.link = Lacking<std::string>("an image file has no link");
  // Must run before the queue is filled: it sets backing_device, whose reason LackQueue repeats
  // when there is no device. The queue facts of an image are those of the disk beneath it.
  const auto backing_disk = FillFileSystem(path, roots, device);
  if (backing_disk)
    FillQueue(*backing_disk, device);
  else
    LackQueue(device.backing_device.value ? "the backing device's queue is not in sysfs"
                                          : device.backing_device.reason,
              device);
  return device;
}

}  // namespace

DeviceProvenance BlockDeviceProvenance(uint32_t major, uint32_t minor, const ProvenanceRoots& roots) {
  DeviceProvenance device;
  // A partition's numbers lead to its whole disk, so a partition and its disk report the same
  // identity, link and queue.
  const auto whole = disk::WholeDiskOf(roots.sys, major, minor);
  if (!whole) {
    const std::string reason = "the device is not in sysfs";
    device.transport = device.link = device.filesystem = device.backing_device = Lacking<std::string>(reason);
    LackIdentity(reason, device);
    LackQueue(reason, device);
    return device;
  }
  const fs::path block = fs::path(roots.sys) / "block" / *whole;
  std::error_code error;
  // The entry under "block" is a link; only the resolved path has the usbN, ataN and hostN folders
  // that TransportOf looks for. On failure the path is empty and the name alone decides.
  const fs::path device_path = fs::canonical(block, error);
  const auto transport = TransportOf(*whole, device_path);
  device.transport = transport ? Known(*transport)
                               : Lacking<std::string>("a bus that is none of usb, sata, nvme, scsi, virtio, mmc");
  const std::string bus = transport.value_or("");
  device.link = LinkOf(bus, device_path);
  FillQueue(block, device);
  // The queue facts filled above stay the loop device's own; only the file system and the backing
  // device are taken from the attached file.
  if (bus == "loop") {
    LackIdentity(kLoopIsNoDrive, device);
    const auto loop = disk::LoopBackingOf(roots.sys, major, minor);
    if (loop) {
      // A scratch record receives the file's facts, so that just the two wanted ones are copied
      // over. The disk folder that FillFileSystem returns is not needed here.
      DeviceProvenance of_file;
      FillFileSystem(loop->backing_file, roots, of_file);
      device.filesystem = of_file.filesystem;
      device.backing_device = of_file.backing_device;
    } else {
      device.filesystem = device.backing_device = Lacking<std::string>("no file is attached to the loop device");
    }
    return device;
  }
  const auto disk_udev = DiskUdev(block, roots);
  // The second path follows one more "device" link, which for an NVMe disk leads from the
  // controller to its PCI function.
  device.vendor = OrUdev(FirstTextOf({block / "device" / "vendor", block / "device" / "device" / "vendor"}, kDeviceDoesNotSay),
                         disk_udev, "ID_VENDOR");
  device.model = OrUdev(TextOf(ReadTrimmed(block / "device" / "model"), kDeviceDoesNotSay), disk_udev, "ID_MODEL");
  device.serial = SerialOf(bus, block, device_path, disk_udev);
  // The file's name depends on the driver, so several are offered: NVMe has "firmware_rev", SCSI
  // disks have "rev".
  device.firmware = OrUdev(FirstTextOf({block / "device" / "firmware_rev", block / "device" / "rev",
                                        block / "device" / "fwrev"},
                                       kDeviceDoesNotSay),
                           disk_udev, "ID_REVISION");
  device.wwn = OrUdev(FirstTextOf({block / "wwid", block / "device" / "wwid"}, kDeviceDoesNotSay), disk_udev, "ID_WWN");
  device.filesystem = device.backing_device = Lacking<std::string>(kNotAnImage);
  return device;
}

DeviceProvenance DeviceProvenanceOf(const std::string& path, const ProvenanceRoots& roots) {
  struct stat st{};
  // stat follows symbolic links, so a link such as those in /dev/disk/by-id is judged by the
  // device it points to.
  if (::stat(path.c_str(), &st) != 0) {
    DeviceProvenance device;
    const std::string reason = std::string("the path cannot be looked at: ") + std::strerror(errno);
    device.transport = device.link = device.filesystem = device.backing_device = Lacking<std::string>(reason);
    LackIdentity(reason, device);
    LackQueue(reason, device);
    return device;
  }
  // Anything that is not a block device, not just a regular file, is described as an image.
  if (S_ISBLK(st.st_mode)) return BlockDeviceProvenance(::major(st.st_rdev), ::minor(st.st_rdev), roots);
  return ImageProvenance(path, roots);
}

TextFact HiddenSerial(const TextFact& serial) {
  if (!serial.value) return serial;
  // Keeps 16 hex digits, or 64 bits, of the hash: equal serials still give equal texts, so results
  // from one drive can be matched without showing its serial. A lacking serial passes through
  // above with its reason.
  return Known(kHiddenSerialPrefix + Sha256Hex(*serial.value).substr(0, 16));
}

// Without a transport the text is empty, even if a link is known; a lacking link is left out and
// its reason is not shown. A SATA disk may read "transport: sata, link: SATA 6.0 Gbps".
std::string TransportAndLink(const DeviceProvenance& device) {
  if (!device.transport.value) return {};
  std::string text = "transport: " + *device.transport.value;
  if (device.link.value) text += ", link: " + *device.link.value;
  return text;
}

}  // namespace host::provenance
