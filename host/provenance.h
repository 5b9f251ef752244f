#pragma once
// Which drive, link and machine a measurement belongs to: plain records of
// what the system tells, each field a value or, where there is none, the
// reason why (never a guess). Gathered from read-only sources alone (sysfs,
// the udev database, statfs and the mount table, /proc), with no ioctl.
#include <cstdint>
#include <optional>
#include <string>

namespace host::provenance {

// A fact: its value, or why the system gives none.
template <typename T>
struct Fact {
  std::optional<T> value;
  std::string reason;   // empty while there is a value
};
using TextFact = Fact<std::string>;
using NumberFact = Fact<int64_t>;
using FlagFact = Fact<bool>;

// The device behind a drive letter. For an image file the figures of the
// queue (rotational to max_sectors_kb) are those of the device its file
// system stands on; for a loop device they are the loop's own, and its
// filesystem and backing_device those of its backing file.
struct DeviceProvenance {
  TextFact vendor;
  TextFact model;
  TextFact serial;
  TextFact firmware;
  TextFact wwn;
  TextFact transport;            // usb, sata, nvme, scsi, virtio, mmc, loop, or file (an image)
  TextFact link;                 // "USB 480 Mbit/s (high speed)", "SATA 6.0 Gbps", "PCIe x4 8.0 GT/s"
  FlagFact rotational;
  NumberFact physical_sector_bytes;
  TextFact scheduler;            // the I/O scheduler in use
  NumberFact read_ahead_kb;
  NumberFact max_sectors_kb;     // the largest request the kernel sends the device
  TextFact filesystem;           // of an image file (or a loop device's backing file)
  TextFact backing_device;       // the device that file system stands on, "/dev/vda1"
};

// /proc/loadavg's three averages.
struct LoadAverage {
  double one_minute = 0;
  double five_minutes = 0;
  double fifteen_minutes = 0;
};

// One line of a /proc/pressure file: the share of time (percent) some or all
// tasks stalled over 10, 60 and 300 s, and the stall so far in microseconds.
struct PressureLine {
  double avg10 = 0;
  double avg60 = 0;
  double avg300 = 0;
  uint64_t total_us = 0;
};
struct Pressure {
  PressureLine some;
  std::optional<PressureLine> full;   // older kernels give no "full" line for the CPU
};

// How busy the machine is at one moment.
struct LoadFigures {
  Fact<LoadAverage> load;
  Fact<Pressure> pressure_io;
  Fact<Pressure> pressure_cpu;
};

// The machine a measurement ran on, and how busy it was as the drive's
// measurement began and as it ended.
struct HostProvenance {
  TextFact hostname;
  TextFact kernel;      // "Linux 6.1.0-18-amd64 x86_64"
  TextFact cpu_model;
  NumberFact cpus;      // online
  TextFact governor;    // the CPU frequency governors in use, "performance" or "powersave, performance"
  LoadFigures before;
  LoadFigures after;
};

// The device or image file at path, as sysfs, the udev database and the
// mount table under the given roots tell it.
struct ProvenanceRoots {
  std::string sys = "/sys";
  std::string udev_data = "/run/udev/data";
  std::string proc = "/proc";
};
DeviceProvenance DeviceProvenanceOf(const std::string& path, const ProvenanceRoots& roots = {});

// The machine now, its load figures as before and after alike.
HostProvenance HostProvenanceNow(const ProvenanceRoots& roots = {});
LoadFigures LoadFiguresNow(const ProvenanceRoots& roots = {});

// What --hide-serial shows in place of a serial: "sha256:" and the first 16
// hex digits of the SHA-256 of its text, the same for the same serial on
// every machine; a serial without a value keeps its reason.
constexpr const char* kHiddenSerialPrefix = "sha256:";
TextFact HiddenSerial(const TextFact& serial);

// The transport and link of a device for --list-drives: "transport: usb,
// link: USB 480 Mbit/s (high speed)", "transport: file"; empty when the
// transport is not known.
std::string TransportAndLink(const DeviceProvenance& device);

// A reason a person reads: where a file is not readable for want of rights.
constexpr const char* kNotReadableWithoutRoot = "not readable without root";

}  // namespace host::provenance
