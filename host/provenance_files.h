#pragma once
// What the provenance files share among themselves (and with their tests):
// reading the small text files of sysfs and /proc, and the udev database.
// Not for use outside host/.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "host/provenance.h"

namespace host::provenance {

// A small file's text, trimmed of blanks at both ends, or the errno of why
// it could not be read.
struct FileText {
  std::optional<std::string> text;
  int error = 0;
};
FileText ReadTrimmed(const std::filesystem::path& file);

// The text as a fact: empty text is no value; a file not readable for want
// of rights says so; any other lack says absent_reason.
TextFact TextOf(const FileText& read, const std::string& absent_reason);
// The first of the files that holds a value; the reason of the first that
// is not readable without root, otherwise absent_reason.
TextFact FirstTextOf(std::initializer_list<std::filesystem::path> files, const std::string& absent_reason);
// A whole number from the file.
NumberFact NumberOf(const FileText& read, const std::string& absent_reason);

// The properties ("E:KEY=VALUE") of a block device's entry in the udev
// database (bMAJOR:MINOR); empty when there is none.
std::map<std::string, std::string> UdevProperties(const std::string& udev_data, uint32_t major, uint32_t minor);

// The file system type and source of the mount of device major:minor in
// the mount table (proc/self/mountinfo); nothing when it is not mounted.
struct MountOf {
  std::string type;     // "ext4", "tmpfs", "fuse.model"
  std::string source;   // "/dev/vda1", "tmpfs"
};
std::optional<MountOf> MountOfDevice(const std::string& proc, uint32_t major, uint32_t minor);

// The block device major:minor as sysfs and udev's database under roots
// tell it (DeviceProvenanceOf for a path that is a block device).
DeviceProvenance BlockDeviceProvenance(uint32_t major, uint32_t minor, const ProvenanceRoots& roots);

}  // namespace host::provenance
