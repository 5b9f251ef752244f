// Snaps of the screen for tests and scripts. Text mode: NNNN.txt, the 25
// rows as UTF-8, then the same 25 rows as 80 attribute bytes in hex.
// Graphics mode: NNNN.png, 640 x 480 in the displayed colours.
#include "frontend/snap.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cp437/cp437.h"
#include "frontend/picture/png_writer.h"
#include "pc/virtual_pc.h"

namespace frontend {

namespace {
// The whole file written and closed; else the reason.
std::string WriteFile(const std::string& path, const void* data, size_t bytes) {
  // O_TRUNC empties an existing file of the same name, so a snap replaces an older one with its
  // number. With zero bytes the loop is skipped and an empty file counts as success.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  const auto* at = static_cast<const char*>(data);
  while (bytes > 0) {
    // One call may take fewer bytes than asked, so the loop moves on by what was taken; an
    // interrupted call took nothing and is repeated as it was.
    const ssize_t wrote = ::write(fd, at, bytes);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // The reason is copied before the close below, which may change errno.
      const std::string why = wrote < 0 ? std::strerror(errno) : "nothing written";
      ::close(fd);
      return why;
    }
    at += wrote;
    bytes -= static_cast<size_t>(wrote);
  }
  // Some file systems report a failed write only at close, so its result counts too.
  if (::close(fd) != 0) return std::strerror(errno);
  return {};
}

void Write(Snaps& snaps, const std::string& path, const void* data, size_t bytes) {
  const std::string why_not = WriteFile(path, data, bytes);
  // The flag lasts across snaps until SetSnapDirectory clears it, so a full disk gives one
  // message, not one per snap.
  if (why_not.empty() || snaps.failure_told) return;
  snaps.failure_told = true;
  std::fprintf(stderr, "ratebox: cannot write the snap %s: %s\n", path.c_str(), why_not.c_str());
}
}  // namespace

void SetSnapDirectory(Snaps& snaps, const std::string& directory) {
  snaps.directory = directory;
  snaps.counter = 0;
  snaps.failure_told = false;
  if (!directory.empty()) {
    std::error_code ignored;  // a folder that cannot be made is told at the first snap
    std::filesystem::create_directories(directory, ignored);
  }
}

std::vector<std::string> TextRowsUtf8() {
  std::vector<std::string> rows;
  for (const auto& row : pc::machine.text) {
    std::string line;
    // A character can take several bytes in UTF-8, so a row's size is not its number of columns.
    for (const pc::TextCell& cell : row) line += cp437::Utf8(cell.character, pc::machine.glyphs_loaded);
    rows.push_back(line);
  }
  return rows;
}

std::vector<uint8_t> FramePng() {
  std::array<pc::Rgb8, 16> palette{};
  for (int i = 0; i < 16; ++i) palette[static_cast<size_t>(i)] = pc::DisplayedColour(i);
  return picture::EncodeIndexedPng(std::vector<uint8_t>(pc::machine.frame.begin(), pc::machine.frame.end()), palette,
                                   pc::kGraphicsWidth, pc::kGraphicsHeight);
}

void TakeSnap(Snaps& snaps) {
  if (snaps.directory.empty()) return;
  char name[16];
  // Counted up before use and before the write: the first snap is 0001, and a failed one still
  // uses up its number. After 9999 the name grows to five digits.
  std::snprintf(name, sizeof name, "%04d", ++snaps.counter);
  const std::string base = snaps.directory + "/" + name;
  if (pc::machine.mode == pc::VideoMode::Graphics640x480) {
    const std::vector<uint8_t> png = FramePng();
    Write(snaps, base + ".png", png.data(), png.size());
    return;
  }
  std::string text;
  for (const std::string& row : TextRowsUtf8()) text += row + "\n";
  static const char* const kHex = "0123456789abcdef";
  // Column c of a row has its attribute at hex digits 2c and 2c + 1, high half first: 0x1F is
  // written as 1f.
  for (const auto& row : pc::machine.text) {
    for (const pc::TextCell& cell : row) {
      text += kHex[cell.attribute >> 4];
      text += kHex[cell.attribute & 15];
    }
    text += "\n";
  }
  Write(snaps, base + ".txt", text.data(), text.size());
}

}  // namespace frontend
