#pragma once
// The absolute sector read that stands in for the DOS one: whole 512-byte
// sectors by logical number from a drive letter's block device or image,
// always opened read-only and read below the cache where the file system
// allows. Failures come back as 16-bit codes in the DOS form: high byte a
// BIOS disk status, low byte a DOS error code.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/access_facts.h"

namespace host::disk {

constexpr uint32_t kSectorBytes = 512;
// The largest read the program asks for: a DOS read moves at most 64 KB
// less one byte, 127 whole sectors.
constexpr uint32_t kLargestReadSectors = 127;
constexpr uint32_t kLargestReadBytes = kLargestReadSectors * kSectorBytes;
// Room for the largest read rounded out to whole logical sectors of up to
// 64 KiB at either end: what a timed read lands in.
constexpr size_t kLargestSpanBytes = kLargestReadBytes + 2 * 65536;

// DOS-form error codes.
constexpr uint16_t kSectorNotFound = 0x0408;  // past the end of the drive
constexpr uint16_t kDataError = 0x100B;       // I/O error, read fault
constexpr uint16_t kNotReady = 0x8002;        // cannot be opened: time-out, not ready
constexpr uint16_t kBadRequest = 0x0101;      // a request the drive cannot take

// One drive behind a letter. The Linux implementation reads a device or an
// image file; tests put in-memory stand-ins in its place.
class Drive {
 public:
  virtual ~Drive() = default;
  // Reads count sectors from start into buffer (count * 512 bytes).
  // Returns 0 or a DOS-form error code.
  virtual uint16_t Read(uint64_t start, uint32_t count, uint8_t* buffer) = 0;
  // The same read made for its time alone: a drive that must read whole
  // sectors larger than 512 bytes may land the rounded-up span itself in
  // buffer (page-aligned, buffer_bytes long), the sectors asked somewhere
  // inside it, so that nothing is copied once the read is done.
  virtual uint16_t ReadSpan(uint64_t start, uint32_t count, uint8_t* buffer, size_t /*buffer_bytes*/) {
    return Read(start, count, buffer);
  }
  // The size of the device or file in 512-byte sectors.
  virtual uint64_t SizeSectors() const = 0;
  // Reads bytes from byte first_byte into buffer (aligned as AllocateAligned
  // makes it, with room for bytes rounded up to 4096): the reads of a map,
  // which may lie anywhere on a drive of any size and end at the device's
  // or file's own last byte. Returns 0 when every byte came, else a
  // DOS-form code (kSectorNotFound for a read past the end or cut short).
  // A drive that says nothing else reads whole 512-byte sectors.
  virtual uint16_t ReadBytes(uint64_t first_byte, size_t bytes, uint8_t* buffer) {
    if (first_byte % kSectorBytes != 0 || bytes % kSectorBytes != 0) return kBadRequest;
    return Read(first_byte / kSectorBytes, static_cast<uint32_t>(bytes / kSectorBytes), buffer);
  }
  // The size of the device or file in bytes, whole sectors or not.
  virtual uint64_t SizeBytes() const { return SizeSectors() * kSectorBytes; }
  // Reads are served by the operating system's cache (the file system
  // refused direct reads), so the figures are not the drive's.
  virtual bool Cached() const { return false; }
  // Opened for direct I/O below the cache.
  virtual bool Direct() const { return false; }
  // The device's own logical sector in bytes (an image file's is 512).
  virtual uint32_t LogicalSectorBytes() const { return kSectorBytes; }
  // Whether count sectors from start hold holes of a sparse image file:
  // those read as zeros at memory speed, whatever the drive. A device has
  // none.
  virtual bool Holes(uint64_t /*start*/, uint64_t /*count*/) const { return false; }
};

struct DriveEntry {
  char letter = 'C';
  std::string path;               // device or image file
  std::string model;              // where known
  std::unique_ptr<Drive> drive;   // null when it could not be opened
  std::string open_error;         // the system's reason, when it could not
  int open_errno = 0;             // its errno, 0 when there is none
  AccessFacts access;             // for a refused right: the path's owner, group, mode
  bool cached_notice_shown = false;
  bool open_notice_shown = false;
};

// The drive table: exactly the letters given, or those found on the system.
void SetDriveTable(std::vector<DriveEntry> entries);
// Fills the table from the system: A:/B: for the diskette devices, C: the
// whole disk holding the current directory, D: on the other whole disks.
std::vector<DriveEntry> DiscoverDrives();
// Opens a drive letter's path read-only (direct I/O where possible).
DriveEntry OpenDrive(char letter, const std::string& path);
DriveEntry* FindDrive(char letter);
// Upper-case letters of the table, A to Z.
std::string DriveLetters();

// Reads through the table by drive number (0 = A:). A drive that is not in
// the table or could not be opened answers kNotReady; the reader shows the
// drive's open notice before the program's own message.
uint16_t AbsoluteRead(uint8_t drive_number, uint64_t start, uint32_t count, uint8_t* buffer);
// As AbsoluteRead, for a read whose bytes nobody looks at (Drive::ReadSpan).
uint16_t AbsoluteReadSpan(uint8_t drive_number, uint64_t start, uint32_t count, uint8_t* buffer,
                          size_t buffer_bytes);
uint64_t DriveSizeSectors(uint8_t drive_number);
// That line, the first time it is asked for a drive number that cannot be
// read; empty afterwards and for drives that opened. A caller that wants
// the line in a place of its own takes it before the read. A line longer
// than the screen is broken between words with CR LF.
std::string TakeOpenNotice(uint8_t drive_number);

// Why a drive of the table could not be opened and what to do, one line
// with no end ("permission denied: you need read access to /dev/sdb, ...");
// empty for a drive that opened.
std::string OpenProblem(const DriveEntry& entry);
// "Drive C: cannot be opened, " and the problem; empty for a drive that opened.
std::string OpenProblemLine(const DriveEntry& entry);
// Opens a drive that could not be opened once more, as the rights or the
// device may have changed since (a user added to a group, a disk plugged
// in); true when it opens now.
bool ReopenDrive(DriveEntry& entry);
// A line longer than the screen broken between words with CR LF.
std::string WrappedNotice(const std::string& text);

// A read buffer aligned as direct I/O needs.
struct AlignedBuffer {
  uint8_t* data = nullptr;
  size_t bytes = 0;
};
AlignedBuffer AllocateAligned(size_t bytes);
void Release(AlignedBuffer& buffer);

// A readable table for --list-drives.
std::string DescribeDriveTable();

}  // namespace host::disk
