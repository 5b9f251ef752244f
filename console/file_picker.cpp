/*
 * Lets the user walk the directory tree in a framed list on the text screen and choose a file.
 * PickFile loops: it lists a directory, draws the frame and rows, and lets WalkList move the bar
 * until Enter or Esc; Enter on a directory starts the next round there with the same pattern,
 * while a file or Esc ends the loop. The entries and the ListView are the state the drawing and
 * walking share. The directory string ends in "/" throughout, since names are simply appended to
 * it.
 */
#include "console/file_picker.h"

#include <algorithm>
#include <vector>

#include "console/text_utils.h"
#include "host/files.h"
#include "pc/key_codes.h"
#include "pc/text_console.h"

namespace console {

namespace con = pc::con;
namespace keys = pc::keys;
namespace files = host::files;

namespace {
// Every list stands in the same place, below the prompts.
constexpr int kLeft = 1;
constexpr int kTop = 14;
constexpr int kHeight = 10;
constexpr uint8_t kBoxColour = 0x0F;
constexpr uint8_t kListColour = 0x5E;
constexpr int kBoxWidth = 16;      // frame included
constexpr size_t kEntryWidth = 13; // the room after the bar's leading blank
constexpr size_t kTrailerBytes = 53;
constexpr uint8_t kBarColour = 0x70;
constexpr uint8_t kCommentColour = 0x07;
constexpr uint8_t kCommentBlankColour = 0x0F;
constexpr uint8_t kHeadingColour = 0x1F;

struct Entry {
  std::string name;
  bool is_directory = false;
};

// Each byte becomes one cell, so a string's size is its width in columns and the frame's
// characters are given by their codes.
void PutText(int column, int row, const std::string& text, uint8_t attribute) {
  for (size_t i = 0; i < text.size(); ++i)
    con::PutCell(column + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attribute);
}

// A saved picture's name ends in ".pcx", in either case.
bool IsPcxName(const std::string& name) {
  // The last dot counts, so "a.b.pcx" is a picture; a name that is nothing but ".pcx" is not.
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  std::string extension = name.substr(dot);
  for (char& c : extension) c = static_cast<char>(UpperKey(static_cast<uint8_t>(c)));
  return extension == ".PCX";
}

std::string WithSlash(std::string directory) {
  if (directory.empty() || directory.back() != '/') directory += '/';
  return directory;
}

// Files matching the mask, then the subdirectories with "/" appended (the
// parent as "../", except at the root, which has none).
bool ListDirectory(const std::string& directory, const std::string& mask, std::vector<Entry>& entries) {
  entries.clear();
  std::vector<files::DirEntry> found;
  const int file_error = files::FindFiles(directory, mask, files::HiddenFiles::Skipped, found);
  // Finding no match is no failure: the subdirectories must still be offered, or the user could
  // not walk on to where the files are.
  if (file_error != files::kOk && file_error != files::kNoMoreFiles) return false;
  for (const auto& f : found) entries.push_back({f.name, false});
  if (files::FindDirectories(directory, found) == files::kOk) {
    for (const auto& d : found) {
      if (d.name == ".." && directory == "/") continue;
      entries.push_back({d.name + "/", true});
    }
  }
  // An empty list counts as failure too, because WalkList reads the entry under the bar at once
  // and needs at least one.
  return !entries.empty();
}

// Takes the last part of the path: "/data/logs/" loses its final slash and gives "logs". The root
// is answered apart, as nothing would be left of it.
std::string Title(const std::string& directory) {
  if (directory == "/") return "/";
  std::string path = directory.substr(0, directory.size() - 1);
  return path.substr(path.rfind('/') + 1);
}

// Cuts or fills to exactly the width, so that a short name written over a longer one leaves no
// remains.
std::string Padded(const std::string& text, size_t width) {
  std::string padded = text.substr(0, width);
  padded.resize(width, ' ');
  return padded;
}
}  // namespace

std::string EntryText(const std::string& name, bool is_directory) {
  if (is_directory) {
    if (name.size() <= kEntryWidth) return name;
    // The cut name fills the width exactly: "documentation/" has 14 characters and becomes
    // "documentati~/", which is 13.
    return name.substr(0, kEntryWidth - 2) + "~/";
  }
  // A dot in first place starts no extension, so ".profile" is all base. Otherwise ext includes
  // its dot, which is why 4 is the limit for three letters: "a.txt" becomes "a", seven blanks and
  // ".txt".
  const size_t dot = name.rfind('.');
  const std::string base = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  if (base.size() <= 8 && ext.size() <= 4) return Padded(base, 8) + ext;
  // Longer names keep their beginning and show they were cut.
  if (name.size() <= kEntryWidth - 1) return name;
  return name.substr(0, kEntryWidth - 2) + "~";
}

std::string SavedPcxComment(const std::string& path) {
  files::File file;
  if (files::Open(path, files::OpenMode::Read, file) != files::kOk) return "";
  std::string comment;
  const int64_t size = files::Size(file);
  char trailer[kTrailerBytes];
  size_t got = 0;
  // The tests depend on their order: the size comes first so that the seek offset cannot be
  // negative, and the colon is looked at only once all 53 bytes have arrived. A failure at any
  // step leaves the comment empty, and the file is still closed below.
  if (size >= static_cast<int64_t>(kTrailerBytes) && files::Seek(file, size - static_cast<int64_t>(kTrailerBytes)) == files::kOk &&
      files::ReadBytes(file, trailer, kTrailerBytes, got) == files::kOk && got == kTrailerBytes && trailer[1] == ':') {
    // The last byte of the trailer is left out, and zero bytes are dropped wherever they stand.
    for (size_t i = 0; i < kTrailerBytes - 1; ++i)
      if (trailer[i] != 0) comment += trailer[i];
  }
  files::Close(file);
  return comment;
}

namespace {
// The frame, its title (the directory's name), and "more" when the list is
// longer than the box.
void DrawFrame(const std::string& directory, size_t entry_count, int list_rows, bool show_comment) {
  PutText(kLeft, kTop, "\xDA" + std::string(kBoxWidth - 2, '\xC4') + "\xBF", kBoxColour);
  // Cut to 12 characters, so that a long name stays clear of the corner.
  PutText(kLeft + 2, kTop, Title(directory).substr(0, kBoxWidth - 4), kBoxColour);
  for (int r = 1; r <= list_rows; ++r)
    PutText(kLeft, kTop + r, "\xB3" + std::string(kBoxWidth - 2, ' ') + "\xB3", kBoxColour);
  PutText(kLeft, kTop + list_rows + 1, "\xC0" + std::string(kBoxWidth - 2, '\xC4') + "\xD9", kBoxColour);
  if (static_cast<int>(entry_count) > list_rows) PutText(kLeft + 5, kTop + list_rows + 1, " more ", kBoxColour);
  if (show_comment) PutText(20, 14, " Drv (saved comment...) ", kHeadingColour);
}

// The part of the list in the box and the entry under the bar.
struct ListView {
  // A reference, so the vector must outlive the view and not be refilled while it is in use;
  // PickFile makes a new view after each listing.
  const std::vector<Entry>& entries;
  int list_rows = 0;
  size_t first_shown = 0;
  size_t current = 0;
};

// Needs first_shown + list_rows to stay within the entries. WalkList keeps to this by scrolling
// one row at a time, and only to bring the current entry back into the box.
void DrawRows(const ListView& view) {
  for (int r = 0; r < view.list_rows; ++r) {
    const Entry& e = view.entries[view.first_shown + static_cast<size_t>(r)];
    PutText(kLeft + 2, kTop + 1 + r, Padded(EntryText(e.name, e.is_directory), kEntryWidth - 1), kListColour);
  }
}

// Moves the bar with Up and Down (scrolling the box at its ends) until
// Enter or Esc, which it returns; a saved picture under the bar shows its
// comment beside the box.
uint8_t WalkList(ListView& view, const std::string& directory) {
  for (;;) {
    const int bar_row = kTop + 1 + static_cast<int>(view.current - view.first_shown);
    const Entry& e = view.entries[view.current];
    PutText(kLeft + 1, bar_row, " " + Padded(EntryText(e.name, e.is_directory), kEntryWidth), kBarColour);
    std::string comment;
    // The comment is read from the file anew each time the bar is drawn on a picture.
    if (!e.is_directory && IsPcxName(e.name)) {
      comment = SavedPcxComment(directory + e.name);
      PutText(kLeft + 21, bar_row, comment, kCommentColour);
    }
    FlushKeyboard();
    // An extended key answers by its scan code (Down is 80, as 'P' is).
    const keys::Key press = con::ReadKeyPress();
    const uint8_t key = press.Extended() ? press.scan : press.ascii;
    PutText(kLeft + 1, bar_row, " ", kBoxColour);
    PutText(kLeft + 2, bar_row, Padded(EntryText(e.name, e.is_directory), kEntryWidth - 1), kListColour);
    PutText(kLeft + 15, bar_row, "\xB3", kBoxColour);
    if (!comment.empty()) PutText(kLeft + 21, bar_row, std::string(comment.size(), ' '), kCommentBlankColour);
    // Letters are compared as well as scan codes, so a typed capital P or H also moves the bar.
    if (key == keys::kDownScan || key == 'P') {
      if (view.current + 1 < view.entries.size()) {
        ++view.current;
        // With 9 rows and first_shown at 0, stepping from entry 8 to 9 gives 9 - 0 >= 9: the list
        // scrolls by one and the bar stays on the bottom row.
        if (view.current - view.first_shown >= static_cast<size_t>(view.list_rows)) {
          ++view.first_shown;
          DrawRows(view);
        }
      }
    } else if (key == keys::kUpScan || key == 'H') {
      // Tested before the decrement, as an unsigned index would wrap round below 0.
      if (view.current > 0) {
        --view.current;
        if (view.current < view.first_shown) {
          --view.first_shown;
          DrawRows(view);
        }
      }
    } else if (key == keys::kEnterKey || key == keys::kEscKey) {
      return key;
    }
  }
}
}  // namespace

PickResult PickFile(const std::string& mask, PickerComments comments) {
  const con::WindowRect saved_window = con::CurrentWindow();
  const int saved_x = con::WhereX(), saved_y = con::WhereY();
  const uint8_t saved_attribute = con::TextAttr();

  int lowest = kTop + kHeight + 2;
  // The box must end above the window's last row: a bottom of 25 turns 26 into 24, which leaves 24
  // - 14 - 1 = 9 rows for entries.
  if (lowest > saved_window.bottom - 1) lowest = saved_window.bottom - 1;
  // A frame needs its two edges and one row between them. With less room nothing is drawn, and the
  // result has an empty path and chosen false.
  if (lowest - kTop < 2) return {};

  const std::string full = files::AbsoluteNormalPath(mask);
  const size_t last_slash = full.rfind('/');
  std::string directory = WithSlash(full.substr(0, last_slash + 1));
  const std::string pattern = full.substr(last_slash + 1);

  // Blanks down to the lowest row any list may reach, so a shorter list drawn next leaves no rows
  // of the last one. What stood there before the picker is not brought back.
  auto clear_box = [&] {
    for (int row = kTop; row <= lowest; ++row) PutText(kLeft, row, std::string(kBoxWidth, ' '), saved_attribute);
  };
  auto restore = [&] {
    // The window goes first, since the cursor position was read with that window in force.
    con::Window(saved_window.left, saved_window.top, saved_window.right, saved_window.bottom);
    con::GotoXY(saved_x, saved_y);
    con::SetTextAttr(saved_attribute);
  };

  PickResult result;
  std::vector<Entry> entries;
  for (;;) {
    if (!ListDirectory(directory, pattern, entries)) {
      restore();
      return {};
    }
    ListView view{entries, std::min(static_cast<int>(entries.size()), lowest - kTop - 1)};
    DrawFrame(directory, entries.size(), view.list_rows, comments == PickerComments::Shown);
    DrawRows(view);
    if (WalkList(view, directory) == keys::kEscKey) {
      result = PickResult{directory, false};
      break;
    }
    const Entry chosen = entries[view.current];
    if (chosen.is_directory) {
      directory = WithSlash(files::NormalPath(directory + chosen.name));
      clear_box();
      continue;
    }
    result = PickResult{directory + chosen.name, true};
    break;
  }
  clear_box();
  restore();
  return result;
}

}  // namespace console
