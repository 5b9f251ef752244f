// Temporary: the Linux drive implementation replaces this file. It keeps
// the table and reads nothing from the system.
#include "platform/disk.h"

#include <cstdlib>

namespace platform::disk {

namespace {
// FindDrive and DriveTable hand out pointers and references into this vector; SetDriveTable
// replaces its contents, so an entry's pointer must not be kept across that call.
std::vector<DriveEntry> table;
}

void SetDriveTable(std::vector<DriveEntry> entries) { table = std::move(entries); }
std::vector<DriveEntry> DiscoverDrives() { return {}; }
DriveEntry OpenDrive(char letter, const std::string& path) {
  DriveEntry entry;
  entry.letter = letter;
  entry.path = path;
  entry.open_error = "drives are not built yet";
  return entry;
}
std::vector<DriveEntry>& DriveTable() { return table; }
DriveEntry* FindDrive(char letter) {
  // Letters are compared exactly, so case matters, and the first of two entries with one letter
  // wins.
  for (DriveEntry& e : table)
    if (e.letter == letter) return &e;
  return nullptr;
}
std::string DriveLetters() {
  std::string letters;
  // Walking the alphabet gives the letters sorted and once each, whatever the table's order.
  for (char l = 'A'; l <= 'Z'; ++l)
    if (FindDrive(l) != nullptr) letters += l;
  return letters;
}
uint16_t AbsoluteRead(uint8_t drive_number, uint64_t start, uint32_t count, uint8_t* buffer) {
  DriveEntry* e = FindDrive(static_cast<char>('A' + drive_number));
  // A letter missing from the table and an entry without a drive get the same answer.
  if (e == nullptr || !e->drive) return kNotReady;
  return e->drive->Read(start, count, buffer);
}
uint64_t DriveSizeSectors(uint8_t drive_number) {
  DriveEntry* e = FindDrive(static_cast<char>('A' + drive_number));
  return e != nullptr && e->drive ? e->drive->SizeSectors() : 0;
}
AlignedBuffer AllocateAligned(size_t bytes) {
  AlignedBuffer b;
  // aligned_alloc wants a size that is a multiple of the alignment, so 5000 bytes become 8192,
  // while bytes still records 5000.
  b.data = static_cast<uint8_t*>(std::aligned_alloc(4096, (bytes + 4095) / 4096 * 4096));
  b.bytes = bytes;
  return b;
}
void Release(AlignedBuffer& buffer) {
  std::free(buffer.data);
  buffer = AlignedBuffer{};
}
std::string DescribeDriveTable() {
  std::string text;
  for (const DriveEntry& e : table) text += std::string(1, e.letter) + ":  " + e.path + "\n";
  return text;
}

}  // namespace platform::disk
