#include "testlog/log_viewer.h"

#include <algorithm>
#include <vector>

#include "settings/run_settings.h"
#include "pc/dos.h"
#include "pc/key_codes.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "testlog/log_format.h"

namespace testlog {

namespace con = pc::con;
namespace keys = pc::keys;

namespace {

constexpr size_t kMaxFileNameLength = 255;
constexpr uint8_t kFrameAttribute = 0x5E;   // yellow on magenta
constexpr uint8_t kPageAttribute = 0x1F;    // white on blue
constexpr uint8_t kClosingAttribute = 0x07; // light grey on black
constexpr int kFirstPageRow = 2;
constexpr int kStatusRow = 25;
constexpr int kLinesLabelColumn = 63;
constexpr int kRangeColumn = 70;
// The file status ends before "Lines: ", so a long name can never run into
// it or scroll the screen.
constexpr size_t kStatusLength = kLinesLabelColumn - 2;
constexpr std::string_view kTitle =
    "Ratebox v2.0 - Data Transfer Rate Test                        Log Viewer";

enum Command : uint8_t { kNone = 0, kUp = 1, kDown = 2, kPageDown = 3, kPageUp = 4, kHome = 5, kEnd = 6,
                         kEsc = keys::kEscKey };

struct Loaded {
  std::vector<std::string> lines;  // the whole file, however long
};

Loaded LoadLines(const std::string& file_name) {
  Loaded loaded;
  TextReader reader;
  if (OpenTextReader(file_name, reader) != host::files::kOk) return loaded;
  std::string line;
  while (ReadTextLine(reader, line, kViewerLineLength)) loaded.lines.push_back(line);
  CloseTextReader(reader);
  return loaded;
}

// The page's lines the display shows: all of them, or on a short terminal
// as many as leave the title and the status row on it.
int PageLinesShown() {
  const int shown = pc::machine.text_rows_shown - (pc::kTextRows - kViewerPageLines);
  return std::clamp(shown, 1, kViewerPageLines);
}

uint8_t ReadCommand() {
  for (;;) {
    const keys::Key press = con::ReadKeyPress();
    const uint8_t key = press.ascii;
    if (press.Extended()) {
      switch (press.scan) {
        case keys::kUpScan: return kUp;
        case keys::kDownScan: return kDown;
        case keys::kPgDnScan: return kPageDown;
        case keys::kPgUpScan: return kPageUp;
        case keys::kHomeScan: return kHome;
        case keys::kEndScan: return kEnd;
        default: continue;
      }
    }
    if ((key >= kUp && key <= kEnd) || key == kEsc) return key;
  }
}

std::string NameAndExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void DrawFrame(const std::string& file_name, size_t line_count) {
  con::Window(1, 1, pc::kTextColumns, pc::kTextRows);
  con::SetTextAttr(kFrameAttribute);
  con::ClrScr();
  con::GotoXY(2, 1);
  con::Write(kTitle);
  const std::string status = "File: " + NameAndExtension(file_name) + ", " + std::to_string(line_count) +
                             " Lines,  " + std::to_string(pc::dos::FreeBytes()) + " Bytes free.";
  con::GotoXY(2, kStatusRow);
  con::Write(settings::Cut(status, kStatusLength));
  con::GotoXY(kLinesLabelColumn, kStatusRow);
  con::Write("Lines: ");
}

// Lines go in cell by cell, so a control character in the file shows as its
// character instead of moving the cursor or sounding the speaker. The page's
// rows below the lines shown are left blank, so a short terminal leaves them
// out and keeps the title and the status.
void DrawPage(const std::vector<std::string>& lines, int first, int page_lines) {
  con::SetTextAttr(kPageAttribute);
  for (int row = kFirstPageRow; row < kFirstPageRow + kViewerPageLines; ++row) {
    con::GotoXY(1, row);
    con::ClrEol();
    const size_t index = size_t(first + row - kFirstPageRow - 1);
    if (index >= lines.size() || row >= kFirstPageRow + page_lines) continue;
    const std::string& line = lines[index];
    for (size_t column = 0; column < line.size(); ++column)
      con::PutCell(int(column) + 1, row, uint8_t(line[column]), kPageAttribute);
  }
  const int count = int(lines.size());
  const int last = std::min(first + page_lines - 1, count);
  con::SetTextAttr(kFrameAttribute);
  con::GotoXY(kRangeColumn, kStatusRow);
  con::Write(std::to_string(first) + ".." + std::to_string(last));
  con::ClrEol();
}

}  // namespace

void ViewLog(const std::string& file_name) {
  const std::string name = settings::Cut(file_name, kMaxFileNameLength);
  Loaded loaded = LoadLines(name);
  if (loaded.lines.empty()) return;

  const int count = int(loaded.lines.size());
  DrawFrame(name, loaded.lines.size());
  int first = 1;
  for (;;) {
    // Read afresh for every page: the terminal may have been resized.
    const int page_lines = PageLinesShown();
    const int step = std::max(page_lines - 1, 1);  // a page on keeps the last line of the one before
    first = std::max(std::min(first, count - page_lines + 1), 1);
    DrawPage(loaded.lines, first, page_lines);
    switch (ReadCommand()) {
      case kUp: --first; break;
      case kDown: ++first; break;
      case kPageDown: first += step; break;
      case kPageUp: first -= step; break;
      case kHome: first = 1; break;
      case kEnd: first = count; break;
      default:
        loaded.lines.clear();
        con::SetTextAttr(kClosingAttribute);
        con::ClrScr();
        return;
    }
  }
}

}  // namespace testlog
