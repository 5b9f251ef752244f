/*
 * Turns the PC's text screen into a grid of cells, and grids into terminal escape codes.
 * MapTextRows chooses the rows, BuildTextGrid fills the wanted grid, and AppendChanges compares it
 * with the shadow grid, appends codes for the cells that differ and records them in the shadow.
 * BeginFrame belongs before those codes and EndFrame after them. The codes only gather in the
 * caller's string, yet the shadow is updated as if they had been sent, so dropping the string
 * leaves the shadow wrong.
 */
#include "frontend/terminal/screen.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "cp437/cp437.h"

namespace frontend::terminal {

namespace {

// The VGA's 16 standard colours in the order of the ANSI colour numbers
// (black, red, green, yellow, blue, magenta, cyan, white, then bright).
constexpr std::array<pc::Rgb8, 16> kAnsiColours = {{
    {0, 0, 0}, {170, 0, 0}, {0, 170, 0}, {170, 85, 0},
    {0, 0, 170}, {170, 0, 170}, {0, 170, 170}, {170, 170, 170},
    {85, 85, 85}, {255, 85, 85}, {85, 255, 85}, {255, 255, 85},
    {85, 85, 255}, {255, 85, 255}, {85, 255, 255}, {255, 255, 255},
}};

bool SameColour(pc::Rgb8 a, pc::Rgb8 b) { return a.red == b.red && a.green == b.green && a.blue == b.blue; }

void AppendNumber(int value, std::string& out) {
  char digits[12];
  int n = 0;
  unsigned v = static_cast<unsigned>(value < 0 ? 0 : value);
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) out.push_back(digits[--n]);
}

// The graphic rendition in force while a frame is written.
struct Rendition {
  bool known = false;
  pc::Rgb8 foreground{}, background{};
  bool blink = false;
};

// Writes only what differs from the cell drawn before; with known false all three settings go out,
// since the terminal's state cannot be relied on.
void AppendRendition(const Cell& cell, Rendition& now, ColourDepth depth, std::string& out) {
  if (!now.known || now.blink != cell.blink) out += cell.blink ? "\x1b[5m" : "\x1b[25m";
  if (!now.known || !SameColour(now.foreground, cell.foreground)) AppendColour(false, cell.foreground, depth, out);
  if (!now.known || !SameColour(now.background, cell.background)) AppendColour(true, cell.background, depth, out);
  now = Rendition{true, cell.foreground, cell.background, cell.blink};
}

bool SameShape(const Grid& a, const Grid& b) {
  return a.origin_column == b.origin_column && a.origin_row == b.origin_row && a.columns == b.columns &&
         a.rows == b.rows && a.cells.size() == b.cells.size();
}

}  // namespace

// In 16 colours the codes run from 30 (foreground) or 40 (background), the bright ones from 90 or
// 100: colour 12 as foreground gives 90 + 4 = 94.
void AppendColour(bool background, pc::Rgb8 colour, ColourDepth depth, std::string& out) {
  out += "\x1b[";
  if (depth == ColourDepth::TrueColour) {
    out += background ? "48;2;" : "38;2;";
    AppendNumber(colour.red, out);
    out.push_back(';');
    AppendNumber(colour.green, out);
    out.push_back(';');
    AppendNumber(colour.blue, out);
  } else {
    const int ansi = NearestAnsiColour(colour);
    const int base = ansi < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
    AppendNumber(base + ansi % 8, out);
  }
  out.push_back('m');
}


ColourDepth DepthOfColorterm(const char* colorterm) {
  if (colorterm == nullptr) return ColourDepth::Ansi16;
  if (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0) {
    return ColourDepth::TrueColour;
  }
  return ColourDepth::Ansi16;
}

// Glyphs are compared as text, not by pointer. An unknown cell differs even from itself, which is
// what makes AppendChanges draw over a newly shaped shadow.
bool operator==(const Cell& a, const Cell& b) {
  if (a.glyph == nullptr || b.glyph == nullptr) return false;  // unknown never matches
  return std::strcmp(a.glyph, b.glyph) == 0 && SameColour(a.foreground, b.foreground) &&
         SameColour(a.background, b.background) && a.blink == b.blink;
}

void ShapeGrid(Grid& grid, int origin_column, int origin_row, int columns, int rows) {
  grid.origin_column = origin_column;
  grid.origin_row = origin_row;
  grid.columns = columns < 0 ? 0 : columns;
  grid.rows = rows < 0 ? 0 : rows;
  grid.cells.assign(static_cast<size_t>(grid.columns) * grid.rows, Cell{});
}

// The smallest squared distance wins, and the lower number on a tie. Grey 128, 128, 128 is 3 x 42
// x 42 = 5292 from colour 7 and 3 x 43 x 43 = 5547 from colour 8, so it gives 7.
int NearestAnsiColour(pc::Rgb8 colour) {
  int best = 0;
  int best_distance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    const int dr = colour.red - kAnsiColours[i].red;
    const int dg = colour.green - kAnsiColours[i].green;
    const int db = colour.blue - kAnsiColours[i].blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best_distance = distance;
      best = i;
    }
  }
  return best;
}

namespace {

// With blinking on, bit 7 is not part of the colour: attribute 0x9F has background 1, with
// blinking off 9.
int BackgroundOf(const pc::VirtualPc& machine, uint8_t attribute) {
  return (attribute >> 4) & (machine.blink_enabled ? 0x07 : 0x0F);
}

bool Blank(uint8_t character) { return character == ' ' || character == 0 || character == 255; }

}  // namespace

RowMap MapTextRows(const pc::VirtualPc& machine, int terminal_rows) {
  RowMap map;
  for (int row = 0; row < pc::kTextRows; ++row) map[row] = row < terminal_rows ? row : -1;
  if (terminal_rows >= pc::kTextRows || terminal_rows <= 0) return map;

  std::array<int, 16> backgrounds{};
  for (const auto& line : machine.text)
    for (const pc::TextCell& cell : line) ++backgrounds[BackgroundOf(machine, cell.attribute)];
  const int usual = static_cast<int>(std::max_element(backgrounds.begin(), backgrounds.end()) - backgrounds.begin());
  std::array<bool, pc::kTextRows> empty{};
  for (int row = 0; row < pc::kTextRows; ++row) {
    empty[row] = std::all_of(machine.text[row].begin(), machine.text[row].end(), [&](const pc::TextCell& cell) {
      return Blank(cell.character) && BackgroundOf(machine, cell.attribute) == usual;
    });
  }
  // Marking the cursor's row as not empty keeps it in the list below, where the window search has
  // to find it; the clamp keeps the index in range.
  const int cursor_row = std::clamp(machine.cursor.row, 0, pc::kTextRows - 1);
  empty[cursor_row] = false;

  std::array<bool, pc::kTextRows> kept;
  kept.fill(true);
  // With 24 terminal rows the surplus is 1: if rows 10 and 20 are empty, only 20 goes, and rows 21
  // to 24 move up by one.
  int surplus = pc::kTextRows - terminal_rows;
  for (int row = pc::kTextRows - 1; row >= 0 && surplus > 0; --row) {
    if (empty[row]) {
      kept[row] = false;
      --surplus;
    }
  }
  std::vector<int> rows;  // the kept ones, in order
  for (int row = 0; row < pc::kTextRows; ++row)
    if (kept[row]) rows.push_back(row);
  size_t first = 0;
  if (surplus > 0) {
    // A window of the terminal's rows over the kept ones, holding the cursor.
    const size_t length = static_cast<size_t>(terminal_rows);
    const size_t at = static_cast<size_t>(std::find(rows.begin(), rows.end(), cursor_row) - rows.begin());
    int best_used = -1;
    for (size_t start = 0; start + length <= rows.size(); ++start) {
      if (at < start || at >= start + length) continue;
      int used = 0;
      for (size_t i = start; i < start + length; ++i) used += empty[rows[i]] ? 0 : 1;
      // The >= lets a later window win a tie. With 10 terminal rows, 25 full rows and the cursor
      // on row 5, the window starting at 5 wins and rows 5 to 14 show.
      if (used >= best_used) {
        best_used = used;
        first = start;
      }
    }
  }
  map.fill(-1);
  for (size_t i = first; i < rows.size() && i - first < static_cast<size_t>(terminal_rows); ++i)
    map[rows[i]] = static_cast<int>(i - first);
  return map;
}

// Reshapes the grid only when its size or place changes. MapTextRows places as many rows as the
// grid has, so no cell keeps an old frame's content.
void BuildTextGrid(int terminal_columns, int terminal_rows, Grid& grid) {
  const int columns = terminal_columns < pc::kTextColumns ? terminal_columns : pc::kTextColumns;
  const int rows = terminal_rows < pc::kTextRows ? terminal_rows : pc::kTextRows;
  if (grid.columns != columns || grid.rows != rows || grid.origin_column != 0 || grid.origin_row != 0) {
    ShapeGrid(grid, 0, 0, columns, rows);
  }
  const RowMap map = MapTextRows(pc::machine, terminal_rows);
  std::array<pc::Rgb8, 16> colours;
  for (int i = 0; i < 16; ++i) colours[i] = pc::DisplayedColour(i);
  for (int row = 0; row < pc::kTextRows; ++row) {
    if (map[row] < 0) continue;
    for (int column = 0; column < columns; ++column) {
      const pc::TextCell& source = pc::machine.text[row][column];
      Cell& cell = CellAt(grid, column, map[row]);
      const bool blink_bit = (source.attribute & 0x80) != 0;
      cell.glyph = cp437::Utf8(source.character, pc::machine.glyphs_loaded);
      cell.foreground = colours[source.attribute & 0x0F];
      cell.blink = pc::machine.blink_enabled && blink_bit;
      cell.background = colours[BackgroundOf(pc::machine, source.attribute)];
    }
  }
}

void AppendCursorTo(int column, int row, std::string& out) {
  out += "\x1b[";
  AppendNumber(row + 1, out);
  out.push_back(';');
  AppendNumber(column + 1, out);
  out.push_back('H');
}

void AppendChanges(const Grid& next, Grid& shadow, ColourDepth depth, std::string& out) {
  if (!SameShape(next, shadow)) {
    // The reset comes before the clear because many terminals fill the cleared screen with the
    // background colour in force.
    out += "\x1b[0m\x1b[H\x1b[2J";
    ShapeGrid(shadow, next.origin_column, next.origin_row, next.columns, next.rows);
  }
  Rendition rendition;
  int at_column = -1, at_row = -1;  // where the terminal's cursor is; -1: not known
  for (int row = 0; row < next.rows; ++row) {
    for (int column = 0; column < next.columns; ++column) {
      const Cell& wanted = CellAt(next, column, row);
      Cell& shown = CellAt(shadow, column, row);
      if (wanted == shown || wanted.glyph == nullptr) continue;
      // Neighbouring changed cells need no move, as writing a glyph advances the cursor: changes
      // at columns 3, 4 and 5 cost one move.
      if (at_row != row || at_column != column) {
        AppendCursorTo(next.origin_column + column, next.origin_row + row, out);
      }
      AppendRendition(wanted, rendition, depth, out);
      out += wanted.glyph;
      shown = wanted;
      // After the last column the terminal waits to wrap; place it afresh.
      at_row = row;
      at_column = column + 1 < next.columns ? column + 1 : -1;
    }
  }
  // Leaves no colour or blink in force for whatever is written next; a frame without changes
  // appends nothing here.
  if (rendition.known) out += "\x1b[0m";
}

CursorShape ShapeOfCursor(const pc::Cursor& cursor) {
  return cursor.end_line - cursor.start_line >= 3 ? CursorShape::Block : CursorShape::Underline;
}

void AppendCursorShape(CursorShape shape, std::string& out) {
  if (shape == CursorShape::Block) out += "\x1b[1 q";
  else if (shape == CursorShape::Underline) out += "\x1b[3 q";
}

void BeginFrame(std::string& out) { out += "\x1b[?2026h\x1b[?25l"; }

// The cursor is placed before it is shown, and the synchronised update ends last so that both
// belong to the frame. Without show_cursor it stays hidden from BeginFrame.
void EndFrame(bool show_cursor, int cursor_column, int cursor_row, std::string& out) {
  if (show_cursor) {
    AppendCursorTo(cursor_column, cursor_row, out);
    out += "\x1b[?25h";
  }
  out += "\x1b[?2026l";
}

}  // namespace frontend::terminal
