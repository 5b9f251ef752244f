// Which device and machine a record names: SHA-256 and the hidden serial,
// the device's facts from sysfs trees made for the test (a USB stick, a
// SATA disk, an NVMe disk, a virtio disk, each with what its bus tells),
// the machine's from a /proc made for the test, and an image file and a
// loop device of this machine.
#include "host/provenance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "host/provenance_files.h"
#include "host/sha256.h"
#include "tests/support/host_devices.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using host::provenance::DeviceProvenance;
using host::provenance::TextFact;

// Makes the missing folders first, so a test can write a deep path in one call. The stream is
// closed at the end of its statement, so the text is on disk when the function returns.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

TEST(Sha256, KnownDigests) {
  // An empty message still has a digest: the padding alone fills one block.
  EXPECT_EQ(host::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(host::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Two blocks: the padding does not fit after 56 bytes.
  EXPECT_EQ(host::Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// The hash lets two records be seen to come from the same device without showing its serial. It
// must therefore be the same on every call, differ for a serial that differs in one digit, and
// hold no piece of the serial itself.
TEST(HiddenSerial, AStableHashThatIsNotTheSerial) {
  const TextFact serial{"WD-WCC4N1234567", {}};
  const TextFact hidden = host::provenance::HiddenSerial(serial);
  ASSERT_TRUE(hidden.value);
  // sha256: and the first 16 hex digits of the SHA-256 of the serial.
  EXPECT_EQ(*hidden.value, "sha256:" + host::Sha256Hex("WD-WCC4N1234567").substr(0, 16));
  EXPECT_EQ(host::provenance::HiddenSerial(serial).value, hidden.value) << "the same every time";
  EXPECT_NE(host::provenance::HiddenSerial({"WD-WCC4N1234568", {}}).value, hidden.value);
  EXPECT_EQ(hidden.value->find("WCC4"), std::string::npos);
  // No serial: nothing to hide, the reason stays.
  const TextFact none = host::provenance::HiddenSerial({std::nullopt, "the device does not report it"});
  // Hashing an absent serial would give a value that looks like a real one and is alike for all
  // such devices, so the fact stays without a value and keeps its reason.
  EXPECT_FALSE(none.value);
  EXPECT_EQ(none.reason, "the device does not report it");
}

// TextOf takes what reading a file gave, the text or an error number, and the reason to use if
// there is no value. Both errors for missing rights replace that reason, as running as root may
// help; any other error keeps it. An empty file counts as no value even though reading it
// succeeded.
TEST(ProvenanceFiles, AFileNotReadableForWantOfRightsSaysSo) {
  EXPECT_EQ(host::provenance::TextOf({std::nullopt, EACCES}, "absent").reason, "not readable without root");
  EXPECT_EQ(host::provenance::TextOf({std::nullopt, EPERM}, "absent").reason, "not readable without root");
  EXPECT_EQ(host::provenance::TextOf({std::nullopt, ENOENT}, "absent").reason, "absent");
  EXPECT_EQ(host::provenance::TextOf({std::string(), 0}, "absent").reason, "absent") << "empty is no value";
  EXPECT_EQ(host::provenance::TextOf({"x", 0}, "absent").value, "x");
}

// A sysfs tree of one whole disk: /sys/devices/<device_path>/block/<name>
// with its queue, /sys/block/<name> and /sys/dev/block/<maj:min> links.
struct FakeDisk {
  // sys must stay declared before block: members are initialised in the order of their
  // declaration, and block is built from sys.
  fs::path sys;
  fs::path block;   // the disk's folder under devices
  FakeDisk(const fs::path& root, const std::string& device_path, const std::string& name, const std::string& numbers)
      : sys(root / "sys"), block(sys / "devices" / device_path / "block" / name) {
    // The values end in a line feed as they do in sysfs, so the reader has to take it off.
    Write(block / "dev", numbers + "\n");
    Write(block / "queue" / "rotational", "0\n");
    Write(block / "queue" / "physical_block_size", "4096\n");
    // The brackets mark the scheduler in use, so the fact expected from this line is "mq-deadline"
    // and not the whole list.
    Write(block / "queue" / "scheduler", "none [mq-deadline] kyber\n");
    Write(block / "queue" / "read_ahead_kb", "128\n");
    Write(block / "queue" / "max_sectors_kb", "1280\n");
    // create_symlink does not make the folders above a link, so they are made first.
    fs::create_directories(sys / "block");
    fs::create_directories(sys / "dev" / "block");
    // Both links lead to the disk's real folder under devices. The bus can be read from the path
    // only after the link is resolved, since the USB, ATA or PCI folders lie above that folder and
    // not above the link.
    fs::create_symlink(block, sys / "block" / name);
    fs::create_symlink(block, sys / "dev" / "block" / numbers);
  }
  // The block folder's "device" link to a folder of the tree.
  fs::path Device(const std::string& device_path) {
    // The target may exist already, as the disk's own folder often lies below it, and
    // create_directories accepts that. The link may not: a second call for the same disk would
    // throw.
    const fs::path target = sys / "devices" / device_path;
    fs::create_directories(target);
    fs::create_symlink(target, block / "device");
    return target;
  }
};

// Holds the facts that differ from bus to bus, in the form Said gives them, so a missing fact and
// its reason are compared like a value. Comparing the whole struct shows all the facts at once
// when one is wrong.
struct Expected {
  std::string transport, link, vendor, model, serial, firmware, wwn;
  bool operator==(const Expected&) const = default;
};

// GoogleTest finds this printer by looking in the namespace of the type, so it must stay in the
// same one as Expected. Without it a failure would show the struct as raw bytes.
void PrintTo(const Expected& e, std::ostream* out) {
  *out << "{" << e.transport << " | " << e.link << " | " << e.vendor << " | " << e.model << " | " << e.serial << " | "
       << e.firmware << " | " << e.wwn << "}";
}

// A fact as the test says it: its value, or "null: " and its reason.
std::string Said(const TextFact& fact) { return fact.value.value_or("null: " + fact.reason); }

void ExpectFacts(const DeviceProvenance& device, const Expected& e) {
  EXPECT_EQ((Expected{Said(device.transport), Said(device.link), Said(device.vendor), Said(device.model),
                      Said(device.serial), Said(device.firmware), Said(device.wwn)}),
            e);
  // Every disk of the tree has the same queue; a device is no image file.
  EXPECT_EQ(device.rotational.value, false);
  // The value is an optional. If it is missing the comparison is false and the check fails with a
  // message; nothing is read from an empty optional.
  EXPECT_EQ(device.physical_sector_bytes.value, 4096);
  EXPECT_EQ(device.scheduler.value, "mq-deadline");
  EXPECT_EQ(device.read_ahead_kb.value, 128);
  EXPECT_EQ(device.max_sectors_kb.value, 1280);
  EXPECT_EQ(device.filesystem.reason, "a device, not an image file");
  EXPECT_EQ(device.backing_device.reason, "a device, not an image file");
}

// Each block builds a tree of its own below root and points roots.sys at it before asking. The
// udev folder is shared by all four, and its files are told apart by the device numbers in their
// names. The numbers given to BlockDeviceProvenance must be those given to FakeDisk, as they are
// how the disk is found.
TEST(DeviceProvenance, EachBusTellsItsOwnFacts) {
  testsupport::TempDir dir;
  const fs::path root = dir.path();
  host::provenance::ProvenanceRoots roots{(root / "sys").string(), (root / "udev").string(), (root / "proc").string()};

  {
    SCOPED_TRACE("a USB stick: SCSI inquiry for the names, the USB device for speed and serial");
    FakeDisk disk(root / "usb", "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0", "sdb", "8:16");
    roots.sys = disk.sys.string();
    const fs::path scsi = disk.Device("pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0");
    // SCSI names are padded with blanks to a fixed width; the facts are expected without them.
    Write(scsi / "vendor", "Stick   \n");
    Write(scsi / "model", "Quick Stick 3   \n");
    Write(scsi / "rev", "1.00\n");
    // Speed and serial belong to the USB device 2-1, several folders above the SCSI device that
    // gives the names, so the reader has to climb to it. The 480 becomes "USB 480 Mbit/s (high
    // speed)".
    Write(disk.sys / "devices/pci0000:00/0000:00:14.0/usb2/2-1/speed", "480\n");
    Write(disk.sys / "devices/pci0000:00/0000:00:14.0/usb2/2-1/serial", "4C530001\n");
    // No udev file was written for 8:16 and the tree has no WWN, so that fact carries a reason.
    ExpectFacts(host::provenance::BlockDeviceProvenance(8, 16, roots),
                {"usb", "USB 480 Mbit/s (high speed)", "Stick", "Quick Stick 3", "4C530001", "1.00",
                 "null: the device does not report it"});
  }
  {
    SCOPED_TRACE("a SATA disk: the link's speed from its ATA port, the serial and WWN from udev");
    FakeDisk disk(root / "sata", "pci0000:00/0000:00:17.0/ata3/host2/target2:0:0/2:0:0:0", "sda", "8:0");
    roots.sys = disk.sys.string();
    const fs::path scsi = disk.Device("pci0000:00/0000:00:17.0/ata3/host2/target2:0:0/2:0:0:0");
    Write(scsi / "vendor", "ATA\n");
    Write(scsi / "model", "Disk Model 9\n");
    Write(scsi / "rev", "2B6Q\n");
    // The speed is kept under the ATA port ata3, beside the SCSI host and not above it. The reader
    // gets there from the port's folder in the disk's path.
    Write(disk.sys / "devices/pci0000:00/0000:00:17.0/ata3/link3/ata_link/link3/sata_spd", "6.0 Gbps\n");
    // The file is named "b", for a block device, and the device numbers. Properties are the lines
    // that begin with "E:"; the "S:" line names a link and has to be passed over.
    Write(root / "udev" / "b8:0", "S:disk/by-id/x\nE:ID_SERIAL_SHORT=S3Z9NB0K123456\nE:ID_WWN=0x5002538e40a1b2c3\n");
    ExpectFacts(host::provenance::BlockDeviceProvenance(8, 0, roots),
                {"sata", "SATA 6.0 Gbps", "ATA", "Disk Model 9", "S3Z9NB0K123456", "2B6Q", "0x5002538e40a1b2c3"});
  }
  {
    SCOPED_TRACE("an NVMe disk: the controller's names, the namespace's WWN, the PCIe link");
    // The block folder lies below the controller nvme0, and Device is given the controller, so
    // "device" leads from the disk up to it.
    FakeDisk disk(root / "nvme", "pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0", "nvme0n1", "259:0");
    roots.sys = disk.sys.string();
    const fs::path controller = disk.Device("pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0");
    Write(controller / "model", "Disk Model 10\n");
    Write(controller / "serial", "S4EWNX0N123456  \n");
    Write(controller / "firmware_rev", "2B2QEXM7\n");
    // The WWN is written to the block folder and not to the controller, because a controller can
    // have several namespaces, each with its own.
    Write(disk.block / "wwid", "eui.0025388b01c2d3e4\n");
    // The PCI function holds the link and the vendor, which the controller's folder lacks; the
    // controller's own "device" link leads there. Width and speed are put together as "PCIe x4 8.0
    // GT/s", with the "PCIe" that ends the speed file not repeated.
    const fs::path function = disk.sys / "devices/pci0000:00/0000:00:1d.0/0000:3d:00.0";
    Write(function / "current_link_speed", "8.0 GT/s PCIe\n");
    Write(function / "current_link_width", "4\n");
    Write(function / "vendor", "0x144d\n");
    fs::create_symlink(function, controller / "device");
    ExpectFacts(host::provenance::BlockDeviceProvenance(259, 0, roots),
                {"nvme", "PCIe x4 8.0 GT/s", "0x144d", "Disk Model 10",
                 "S4EWNX0N123456", "2B2QEXM7", "eui.0025388b01c2d3e4"});
  }
  {
    SCOPED_TRACE("a virtio disk: a serial of its own, no link speed");
    FakeDisk disk(root / "virtio", "pci0000:00/0000:00:02.0/virtio1", "vda", "254:0");
    roots.sys = disk.sys.string();
    const fs::path virtio = disk.Device("pci0000:00/0000:00:02.0/virtio1");
    Write(virtio / "vendor", "0x1af4\n");
    // The serial is in the disk's block folder, while the vendor is in the virtio device's. No
    // model, firmware or WWN is written, so those facts must give a reason.
    Write(disk.block / "serial", "disk-0042\n");
    ExpectFacts(host::provenance::BlockDeviceProvenance(254, 0, roots),
                {"virtio", "null: not a USB, SATA or NVMe device", "0x1af4", "null: the device does not report it",
                 "disk-0042", "null: the device does not report it", "null: the device does not report it"});
  }
}

TEST(DeviceProvenance, ADeviceSysfsDoesNotKnowSaysSo) {
  testsupport::TempDir dir;
  // None of the three folders exists. The same reason must be given for text facts and number
  // facts alike, since a field without a value and without a reason would leave a reader of the
  // record guessing.
  const DeviceProvenance device = host::provenance::BlockDeviceProvenance(8, 99, {dir / "sys", dir / "udev", dir / "proc"});
  EXPECT_FALSE(device.transport.value);
  EXPECT_EQ(device.transport.reason, "the device is not in sysfs");
  EXPECT_EQ(device.serial.reason, "the device is not in sysfs");
  EXPECT_EQ(device.max_sectors_kb.reason, "the device is not in sysfs");
}

// Every field a value, or none with a reason.
void ExpectEachFieldSaid(const DeviceProvenance& d) {
  // The two sides differ when there is a value and no reason, or a reason and no value. A fact
  // with both fails, and so does one with neither.
  for (const TextFact* fact : {&d.vendor, &d.model, &d.serial, &d.firmware, &d.wwn, &d.transport, &d.link,
                               &d.scheduler, &d.filesystem, &d.backing_device})
    EXPECT_NE(fact->value.has_value(), !fact->reason.empty()) << fact->value.value_or(fact->reason);
  EXPECT_NE(d.rotational.value.has_value(), !d.rotational.reason.empty());
  // The numbers have a type of their own, so they cannot share the list of text facts above; the
  // same rule is checked for them.
  for (const host::provenance::NumberFact* fact : {&d.physical_sector_bytes, &d.read_ahead_kb, &d.max_sectors_kb})
    EXPECT_NE(fact->value.has_value(), !fact->reason.empty()) << fact->reason;
}

TEST(DeviceProvenance, AnImageFileNamesItsFileSystemAndNoDrive) {
  // This test asks about the machine it runs on, not a tree made for it. What the temporary folder
  // stands on is unknown, so both outcomes for the backing device are allowed and each is checked
  // for what it must say.
  testsupport::TempDir dir;
  Write(dir / "disk.img", std::string(4096, 'x'));
  const DeviceProvenance image = host::provenance::DeviceProvenanceOf(dir / "disk.img");
  ExpectEachFieldSaid(image);
  EXPECT_EQ(image.transport.value, "file");
  EXPECT_EQ(image.link.reason, "an image file has no link");
  for (const TextFact* fact : {&image.vendor, &image.model, &image.serial, &image.firmware, &image.wwn})
    EXPECT_EQ(fact->reason, "an image file, not a device: see backing_device");
  ASSERT_TRUE(image.filesystem.value) << image.filesystem.reason;
  EXPECT_FALSE(image.filesystem.value->empty());
  // Either the device the file system stands on, with its queue, or why
  // there is none (tmpfs, overlay).
  if (image.backing_device.value) {
    // rfind from position 0 can match only at the start, so this checks that the name begins with
    // "/dev/".
    EXPECT_EQ(image.backing_device.value->rfind("/dev/", 0), 0u) << *image.backing_device.value;
  } else {
    EXPECT_EQ(image.backing_device.reason, "the file system (" + *image.filesystem.value + ") stands on no block device");
    // An image file has no queue of its own. The scheduler would be that of the device below the
    // file system, so without one it is missing for the same reason.
    EXPECT_EQ(image.scheduler.reason, image.backing_device.reason);
  }

  // No such file was made. A path that cannot be looked at gives a full set of reasons and not an
  // error, so a record can still be written.
  const DeviceProvenance gone = host::provenance::DeviceProvenanceOf(dir / "gone.img");
  ExpectEachFieldSaid(gone);
  EXPECT_EQ(gone.transport.reason, "the path cannot be looked at: No such file or directory");
}

TEST(DeviceProvenance, ALoopDeviceNamesItsBackingFilesFileSystem) {
  testsupport::TempDir dir;
  Write(dir / "backing.img", std::string(1 << 20, '\0'));
  // Declared after dir and so destroyed before it: the loop device goes while the folder with its
  // backing file is still there.
  testsupport::LoopDevice loop(dir / "backing.img", 512);
  // Setting up a loop device needs rights and kernel support that a machine may lack. An empty
  // path means it could not be done, and the test is skipped with the reason.
  if (loop.path().empty()) GTEST_SKIP() << loop.why();
  const DeviceProvenance device = host::provenance::DeviceProvenanceOf(loop.path());
  ExpectEachFieldSaid(device);
  EXPECT_EQ(device.transport.value, "loop");
  EXPECT_EQ(device.link.reason, "a loop device has no link");
  for (const TextFact* fact : {&device.vendor, &device.model, &device.serial, &device.firmware, &device.wwn})
    EXPECT_EQ(fact->reason, "a loop device, not a drive: see backing_device");
  // The loop's own queue.
  EXPECT_EQ(device.physical_sector_bytes.value, 512);
  EXPECT_TRUE(device.scheduler.value) << device.scheduler.reason;
  EXPECT_TRUE(device.max_sectors_kb.value) << device.max_sectors_kb.reason;
  // Its backing file's file system, as for an image file there.
  const DeviceProvenance file = host::provenance::DeviceProvenanceOf(dir / "backing.img");
  // Both sides are optional. If the temporary folder stands on no block device, both backing
  // devices are empty and compare as equal.
  EXPECT_EQ(device.filesystem.value, file.filesystem.value);
  EXPECT_EQ(device.backing_device.value, file.backing_device.value);
  // The link has no value, so it is left out of the text, and its reason is not shown either.
  EXPECT_EQ(host::provenance::TransportAndLink(device), "transport: loop");
}

// The CPU, load and pressure facts come from the files written here. The host name and the kernel
// are not among them, so only their presence and the start of the kernel's text are checked.
TEST(HostProvenance, TheMachineFromItsProcAndSys) {
  testsupport::TempDir dir;
  const fs::path root = dir.path();
  Write(root / "proc/cpuinfo", "processor\t: 0\nvendor_id\t: Maker\nmodel name\t: Quick CPU 3000\n\nprocessor\t: 1\n");
  // The list has ranges and single numbers: 0-3 is four CPUs and 6 is one more, which makes the 5
  // expected below.
  Write(root / "sys/devices/system/cpu/online", "0-3,6\n");
  // Three policies with two different governors: each name is to appear once and in alphabetical
  // order, giving "performance, powersave", though powersave is read first and twice.
  Write(root / "sys/devices/system/cpu/cpufreq/policy0/scaling_governor", "powersave\n");
  Write(root / "sys/devices/system/cpu/cpufreq/policy4/scaling_governor", "performance\n");
  Write(root / "sys/devices/system/cpu/cpufreq/policy6/scaling_governor", "powersave\n");
  Write(root / "proc/loadavg", "1.50 0.75 0.25 2/300 4242\n");
  Write(root / "proc/pressure/io", "some avg10=1.25 avg60=0.50 avg300=0.10 total=123456\n"
                                   "full avg10=0.75 avg60=0.25 avg300=0.05 total=65432\n");
  // Written without a "full" line, which must leave that part empty and keep the "some" figures,
  // not make the whole fact fail.
  Write(root / "proc/pressure/cpu", "some avg10=9.00 avg60=8.00 avg300=7.00 total=999\n");
  const host::provenance::HostProvenance host =
      host::provenance::HostProvenanceNow({(root / "sys").string(), (root / "udev").string(), (root / "proc").string()});
  EXPECT_TRUE(host.hostname.value);
  ASSERT_TRUE(host.kernel.value);
  EXPECT_EQ(host.kernel.value->rfind("Linux ", 0), 0u) << *host.kernel.value;
  EXPECT_EQ(host.cpu_model.value, "Quick CPU 3000");
  EXPECT_EQ(host.cpus.value, 5);
  EXPECT_EQ(host.governor.value, "performance, powersave");
  ASSERT_TRUE(host.before.load.value);
  // The figures compared here, such as 1.5, 0.25 and 1.25, have exact binary forms, so plain
  // equality works. A figure like 0.10 would need a tolerance only if it were computed and not
  // just read.
  EXPECT_EQ(host.before.load.value->one_minute, 1.5);
  EXPECT_EQ(host.before.load.value->fifteen_minutes, 0.25);
  ASSERT_TRUE(host.before.pressure_io.value);
  EXPECT_EQ(host.before.pressure_io.value->some.avg10, 1.25);
  EXPECT_EQ(host.before.pressure_io.value->some.total_us, 123456u);
  ASSERT_TRUE(host.before.pressure_io.value->full);
  // The totals differ between the two lines, 123456 and 65432, so a reader that mixed up "some"
  // and "full" would be noticed.
  EXPECT_EQ(host.before.pressure_io.value->full->total_us, 65432u);
  ASSERT_TRUE(host.before.pressure_cpu.value);
  EXPECT_FALSE(host.before.pressure_cpu.value->full) << "an older kernel's cpu file has no full line";
}

// Each source fails in its own way: cpuinfo is there but names no model, loadavg has text that
// does not parse, the sys folder is empty, and there is no pressure folder. The reasons tell these
// cases apart.
TEST(HostProvenance, WhatTheMachineDoesNotTellHasItsReason) {
  testsupport::TempDir dir;
  const fs::path root = dir.path();
  Write(root / "proc/cpuinfo", "processor\t: 0\nBogoMIPS\t: 100\n");
  Write(root / "proc/loadavg", "garbled\n");
  fs::create_directories(root / "sys");
  const host::provenance::HostProvenance host =
      host::provenance::HostProvenanceNow({(root / "sys").string(), (root / "udev").string(), (root / "proc").string()});
  EXPECT_EQ(host.cpu_model.reason, "/proc/cpuinfo names no model");
  EXPECT_EQ(host.cpus.reason, "sysfs does not list the CPUs online");
  EXPECT_EQ(host.governor.reason, "no CPU frequency scaling in sysfs");
  EXPECT_EQ(host.before.load.reason, "/proc/loadavg is not in the form known");
  EXPECT_EQ(host.before.pressure_io.reason, "the kernel gives no pressure figures (no /proc/pressure)");
  // The figures for after the run need a reason as well, so that the record is complete even if
  // they are never filled in.
  EXPECT_EQ(host.after.pressure_cpu.reason, "the kernel gives no pressure figures (no /proc/pressure)");
}

}  // namespace
