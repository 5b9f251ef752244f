// The drive table: which device or image stands behind each drive letter,
// and the absolute read by drive number through it.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <array>

#include "host/disk.h"
#include "host/disk_linux.h"
#include "host/provenance.h"
#include "host/stop_signals.h"

namespace host::disk {
namespace {

// Drive numbers 0 to 25 stand for A to Z. The number also indexes absent_notice_shown, so it has
// to be checked against this bound first.
constexpr int kLetters = 26;

// One table serves the whole process. FindDrive hands out pointers into entries, so they hold only
// until SetDriveTable fills it again.
struct DriveTableState {
  std::vector<DriveEntry> entries;
  // Letters that are not in the table at all get their notice once too.
  std::array<bool, kLetters> absent_notice_shown{};
};
DriveTableState drives;

// Commas go in from the right, so an insertion moves only digits already dealt with: 1234567
// becomes 1234,567 and then 1,234,567. Stopping at position 0 keeps 123 from getting a leading
// comma.
std::string GroupedNumber(uint64_t value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

// A notice is one sentence; on the 80-column screen it breaks between words
// rather than inside one (a path longer than a row still breaks where the
// row ends).
constexpr size_t kNoticeColumns = 79;

// stat follows links, so a link to a block device counts as one. A path that cannot be looked at
// counts as no device.
bool IsDevice(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

}  // namespace

// Rows are joined with CR LF, and the last one gets no line end. Text of 79 characters or fewer
// comes back unchanged.
std::string WrappedNotice(const std::string& text) {
  std::string wrapped;
  size_t line_start = 0;
  while (text.size() - line_start > kNoticeColumns) {
    // The search may land on the space just after column 79, which still leaves a full row of 79
    // characters. A space at or before line_start cannot end this row, so the next one beyond the
    // row is taken instead and the long word stays whole.
    size_t cut = text.rfind(' ', line_start + kNoticeColumns);
    if (cut == std::string::npos || cut <= line_start) cut = text.find(' ', line_start + kNoticeColumns);
    if (cut == std::string::npos) break;
    wrapped += text.substr(line_start, cut - line_start) + "\r\n";
    // The space at the cut is dropped, since the line end takes its place.
    line_start = cut + 1;
  }
  return wrapped + text.substr(line_start);
}

// Empty for an open drive. Otherwise errno picks the advice, and the hint to name the drive again
// is left out for permissions and a missing medium, where the same path can work later.
std::string OpenProblem(const DriveEntry& entry) {
  if (entry.drive) return {};
  const std::string& path = entry.path;
  const std::string again = "; name it again with --drive=" + std::string(1, entry.letter) + ":PATH";
  switch (entry.open_errno) {
    case EACCES:
    case EPERM:
      return PermissionProblem(path, entry.open_errno, entry.access);
    case ENOENT:
    case ENOTDIR:
    case ENXIO:
    case ENODEV:
      return "gone: there is no " + path + " (unplugged, or a wrong path)" + again;
    case ENOMEDIUM:
      return "no medium in " + path + ": put one in and try again";
    case EISDIR:
      return path + " is a folder: name a block device or an image file" + again;
    // No errno was recorded, so the text kept in open_error is the only reason there is.
    case 0:
      return (entry.open_error.empty() ? std::string("not opened") : entry.open_error) + again;
    default:
      return entry.open_error + again;
  }
}

std::string OpenProblemLine(const DriveEntry& entry) {
  if (entry.drive) return {};
  return std::string("Drive ") + entry.letter + ": cannot be opened, " + OpenProblem(entry);
}

// An open drive is left as it is. Otherwise the entry is replaced even when the new attempt fails,
// so that OpenProblem speaks of the latest failure. The entry stays in its place, and pointers to
// it remain good.
bool ReopenDrive(DriveEntry& entry) {
  if (entry.drive) return true;
  DriveEntry again = OpenDrive(entry.letter, entry.path);
  // A failed attempt may learn no model, so the one known before is kept.
  if (again.model.empty()) again.model = entry.model;
  // Carried over so that another failed attempt does not bring the notice up a second time.
  again.open_notice_shown = entry.open_notice_shown;
  entry = std::move(again);
  return entry.drive != nullptr;
}

// Replaces the whole table and lets the notices for absent letters show again.
void SetDriveTable(std::vector<DriveEntry> entries) {
  drives.entries.clear();
  drives.absent_notice_shown = {};
  // A letter named twice stands for the last path given.
  for (DriveEntry& entry : entries) {
    // A repeated letter takes over the earlier slot, so C:a, D:b, C:c leaves C:c before D:b.
    auto same = std::find_if(drives.entries.begin(), drives.entries.end(),
                             [&](const DriveEntry& e) { return e.letter == entry.letter; });
    if (same != drives.entries.end())
      *same = std::move(entry);
    else
      drives.entries.push_back(std::move(entry));
  }
}

// The letter must match exactly, in case too. Null means that it is not in the table; an entry
// found may still have no open drive.
DriveEntry* FindDrive(char letter) {
  for (DriveEntry& entry : drives.entries)
    if (entry.letter == letter) return &entry;
  return nullptr;
}

// Goes through the alphabet rather than the table, so the letters come out in order. Drives that
// could not be opened are included.
std::string DriveLetters() {
  std::string letters;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (FindDrive(letter) != nullptr) letters += letter;
  return letters;
}

uint16_t AbsoluteRead(uint8_t drive_number, uint64_t start, uint32_t count, uint8_t* buffer) {
  // 0 is A and 2 is C. Numbers from 26 up never reach the letter arithmetic and end as kNotReady,
  // like an absent or unopened drive.
  DriveEntry* entry = drive_number < kLetters ? FindDrive(static_cast<char>('A' + drive_number)) : nullptr;
  if (entry == nullptr || !entry->drive) return kNotReady;
  const uint16_t code = entry->drive->Read(start, count, buffer);
  // A read an ending signal cut short is no fault of the drive's.
  if (code != 0) stop_signals::StopIfDue();
  return code;
}

// Works as AbsoluteRead does, but hands the size of the buffer on to the drive as well.
uint16_t AbsoluteReadSpan(uint8_t drive_number, uint64_t start, uint32_t count, uint8_t* buffer,
                          size_t buffer_bytes) {
  DriveEntry* entry = drive_number < kLetters ? FindDrive(static_cast<char>('A' + drive_number)) : nullptr;
  if (entry == nullptr || !entry->drive) return kNotReady;
  const uint16_t code = entry->drive->ReadSpan(start, count, buffer, buffer_bytes);
  if (code != 0) stop_signals::StopIfDue();
  return code;
}

// 0 means that no open drive stands behind the number, whether the letter is absent or its open
// failed.
uint64_t DriveSizeSectors(uint8_t drive_number) {
  const DriveEntry* entry = drive_number < kLetters ? FindDrive(static_cast<char>('A' + drive_number)) : nullptr;
  return entry != nullptr && entry->drive ? entry->drive->SizeSectors() : 0;
}

// Gives each notice once and marks it as shown in the same call, so the caller must show what it
// gets. Empty means nothing to say: the number is out of range, the drive is open, or the notice
// was already taken.
std::string TakeOpenNotice(uint8_t drive_number) {
  if (drive_number >= kLetters) return {};
  const char letter = static_cast<char>('A' + drive_number);
  const std::string name = std::string(1, letter) + ":";
  DriveEntry* entry = FindDrive(letter);
  if (entry == nullptr) {
    if (drives.absent_notice_shown[drive_number]) return {};
    drives.absent_notice_shown[drive_number] = true;
    return WrappedNotice("Drive " + name + " is not in the drive table: name its device or an image with --drive=" +
                         name + "PATH.");
  }
  if (entry->drive || entry->open_notice_shown) return {};
  // The mark lives in the entry, so a new table brings its own, while ReopenDrive carries it
  // along.
  entry->open_notice_shown = true;
  return WrappedNotice(OpenProblemLine(*entry) + ".");
}

// One line for each entry, in table order, with unopened drives listed along with the reason.
std::string DescribeDriveTable() {
  if (drives.entries.empty()) return "No drives: name one with --drive=L:PATH.\n";
  std::string text;
  for (const DriveEntry& entry : drives.entries) {
    text += std::string(1, entry.letter) + ": " + entry.path + ", ";
    // Without an open drive the size is asked of the path itself, and that may give none.
    const std::optional<uint64_t> size_sectors =
        entry.drive ? std::optional<uint64_t>(entry.drive->SizeSectors()) : SizeOfPath(entry.path);
    if (size_sectors)
      text += GroupedNumber(*size_sectors) + (*size_sectors == 1 ? " sector (" : " sectors (") +
              HumanSize(*size_sectors) + ")";
    else
      text += "size unknown";
    if (!entry.model.empty()) text += ", " + entry.model;
    if (const std::string transport = provenance::TransportAndLink(provenance::DeviceProvenanceOf(entry.path));
        !transport.empty())
      text += ", " + transport;
    // Reads from the cache, and holes anywhere in the image or in a loop
    // device's backing file (read as zeros), come at memory speed.
    const bool holes = entry.drive && entry.drive->Holes(0, entry.drive->SizeSectors());
    const bool cached = entry.drive && entry.drive->Cached();
    if (!entry.drive)
      text += ": cannot be opened, " + OpenProblem(entry);
    else if (cached)
      text += ": opens, read through the system cache";
    else
      text += ": opens, direct reads";
    if (holes) text += IsDevice(entry.path) ? "; over a file with holes, read as zeros" : "; an image with holes, read as zeros";
    if (holes || cached) text += ": its figures are not the drive's";
    if (entry.drive && entry.drive->LogicalSectorBytes() > kSectorBytes)
      text += " [" + std::to_string(entry.drive->LogicalSectorBytes()) + "-byte sectors]";
    text += "\n";
  }
  return text;
}

}  // namespace host::disk
