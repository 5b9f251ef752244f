#pragma once
// Packed text screens: the stored form of the title panel and the exit
// screen, the readable source they are packed from, and the packer itself.
//
// Packed form: the character cells of the 80-column screen from a given
// top-left cell, row by row. A current attribute starts at 0, the write
// position and the line start at the given cell. Each byte, the count and
// character bytes behind 25 and 26 included, uses up one unit of the length:
//   32..255   a character: written with the current attribute, one cell on
//   0..15     foreground (attribute bits 0-3) := the byte
//   16..23    background (bits 4-6) := byte - 16, blink bit cleared
//   24        next row: line start one row (80 cells) down, write position there
//   25, n     n + 1 blanks
//   26, n, c  n + 1 copies of character c
//   27        blink bit (bit 7) toggled
//   28..31    ignored
//
// Readable source (data/screens/*.txt), packed by tools/packscreen:
//   # a comment line
//   colour X HH        legend: cells marked X in the colour layer get
//                      attribute HH (hex); ' ' is 07 unless given
//   text               then one line per screen row, code page 437 written
//   ...                as UTF-8; short rows are filled with blanks
//   end
//   colours            then the colour layer, one legend character per cell;
//   ...                short rows are filled with ' '
//   end
// Both layers have the same number of rows, 80 cells at most each.
//
// Everything here is inline so that the packer tool, which links only the
// code page table of the program, shares this one definition with the
// program and its tests.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cp437/cp437.h"

namespace console {

constexpr int kScreenColumns = 80;

namespace packed {
constexpr uint8_t kNextRow = 24;
constexpr uint8_t kBlanks = 25;
constexpr uint8_t kRepeat = 26;
constexpr uint8_t kBlinkToggle = 27;
constexpr uint8_t kBackgroundBase = 16;
constexpr uint8_t kFirstCharacter = 32;
}  // namespace packed

struct ScreenCell {
  uint8_t character = ' ';
  uint8_t attribute = 0x07;
  bool operator==(const ScreenCell&) const = default;
};
using ScreenRows = std::vector<std::array<ScreenCell, kScreenColumns>>;

// Walks the packed bytes from the cell start_offset (80 cells a row) and
// hands every cell written to put(offset, cell), in order.
template <typename PutCell>
void UnpackCells(const uint8_t* packed, size_t packed_length, size_t start_offset, PutCell put) {
  uint8_t attribute = 0;
  size_t line_start = start_offset;
  size_t position = start_offset;
  auto write = [&](uint8_t character) { put(position++, ScreenCell{character, attribute}); };
  for (size_t i = 0; i < packed_length; ++i) {
    const uint8_t byte = packed[i];
    if (byte >= packed::kFirstCharacter) {
      write(byte);
    } else if (byte < packed::kBackgroundBase) {
      attribute = static_cast<uint8_t>((attribute & 0xF0) | byte);
    } else if (byte < packed::kNextRow) {
      attribute = static_cast<uint8_t>((attribute & 0x0F) | ((byte - packed::kBackgroundBase) << 4));
    } else if (byte == packed::kNextRow) {
      line_start += kScreenColumns;
      position = line_start;
    } else if (byte == packed::kBlanks) {
      if (++i >= packed_length) break;
      for (int n = 0; n <= packed[i]; ++n) write(' ');
    } else if (byte == packed::kRepeat) {
      if (i + 2 >= packed_length) break;
      const uint8_t count = packed[++i];
      const uint8_t character = packed[++i];
      for (int n = 0; n <= count; ++n) write(character);
    } else if (byte == packed::kBlinkToggle) {
      attribute ^= 0x80;
    }
  }
}

// Unpacks into rows of cells from the first cell; cells below max_rows
// rows are dropped.
inline ScreenRows UnpackScreen(const uint8_t* packed, size_t packed_length, int max_rows = 25) {
  ScreenRows rows;
  UnpackCells(packed, packed_length, 0, [&](size_t offset, ScreenCell cell) {
    const size_t row = offset / kScreenColumns;
    if (row >= static_cast<size_t>(max_rows)) return;
    if (rows.size() <= row) rows.resize(row + 1);
    rows[row][offset % kScreenColumns] = cell;
  });
  return rows;
}

// Packs whole rows of cells: every cell of every row is written, blanks
// and runs of one character shortened, attribute changes given as few
// bytes as the format allows.
inline std::vector<uint8_t> PackScreen(const ScreenRows& rows) {
  std::vector<uint8_t> out;
  uint8_t attribute = 0;
  auto set_attribute = [&](uint8_t wanted) {
    if ((attribute & 0xF0) != (wanted & 0xF0)) {
      const uint8_t background = static_cast<uint8_t>((wanted >> 4) & 7);
      out.push_back(static_cast<uint8_t>(packed::kBackgroundBase + background));
      attribute = static_cast<uint8_t>((attribute & 0x0F) | (background << 4));
      if (wanted & 0x80) {
        out.push_back(packed::kBlinkToggle);
        attribute ^= 0x80;
      }
    }
    if ((attribute & 0x0F) != (wanted & 0x0F)) {
      out.push_back(static_cast<uint8_t>(wanted & 0x0F));
      attribute = static_cast<uint8_t>((attribute & 0xF0) | (wanted & 0x0F));
    }
  };
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) out.push_back(packed::kNextRow);
    const auto& row = rows[r];
    int column = 0;
    while (column < kScreenColumns) {
      const ScreenCell cell = row[column];
      int run = 1;
      while (column + run < kScreenColumns && row[column + run] == cell && run < 256) ++run;
      set_attribute(cell.attribute);
      if (cell.character == ' ' && run >= 3) {
        out.push_back(packed::kBlanks);
        out.push_back(static_cast<uint8_t>(run - 1));
      } else if (cell.character < packed::kFirstCharacter || run >= 4) {
        out.push_back(packed::kRepeat);
        out.push_back(static_cast<uint8_t>(run - 1));
        out.push_back(cell.character);
      } else {
        out.insert(out.end(), static_cast<size_t>(run), cell.character);
      }
      column += run;
    }
  }
  return out;
}

// Decodes UTF-8; false on a malformed sequence.
inline bool DecodeUtf8(std::string_view text, std::vector<char32_t>& code_points) {
  code_points.clear();
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t value = 0;
    if (lead < 0x80) {
      value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      value = lead & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    code_points.push_back(value);
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

struct ScreenSource {
  ScreenRows rows;
  std::string error;   // empty when the source is good; else "line N: why"
};

// Reads the readable source form into cells.
inline ScreenSource ParseScreenSource(std::string_view source) {
  ScreenSource result;
  std::array<int, 256> legend{};
  legend.fill(-1);
  legend[' '] = 0x07;
  std::vector<std::string> text_rows, colour_rows;
  enum class Section { None, Text, Colours } section = Section::None;
  int line_number = 0;
  auto fail = [&](const std::string& why) {
    result.rows.clear();
    result.error = "line " + std::to_string(line_number) + ": " + why;
    return result;
  };
  std::vector<std::string> lines;
  for (size_t start = 0; start < source.size();) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    lines.emplace_back(source.substr(start, end - start));
    start = end + 1;
  }
  for (std::string& line : lines) {
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (section != Section::None) {
      if (line == "end") {
        section = Section::None;
      } else {
        (section == Section::Text ? text_rows : colour_rows).push_back(line);
      }
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    if (line == "text") {
      section = Section::Text;
    } else if (line == "colours") {
      section = Section::Colours;
    } else if (line.rfind("colour ", 0) == 0 && line.size() >= 10 && line[8] == ' ') {
      const std::string hex = line.substr(9);
      if (hex.size() != 2 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return fail("colour needs two hex digits");
      legend[static_cast<unsigned char>(line[7])] = std::stoi(hex, nullptr, 16);
    } else {
      return fail("unknown line: " + line);
    }
  }
  if (section != Section::None) return fail("missing end");
  if (text_rows.size() != colour_rows.size()) return fail("text and colours differ in rows");
  line_number = 0;
  std::vector<char32_t> code_points;
  for (size_t r = 0; r < text_rows.size(); ++r) {
    std::array<ScreenCell, kScreenColumns> row{};
    if (!DecodeUtf8(text_rows[r], code_points)) return fail("text row " + std::to_string(r + 1) + " is not UTF-8");
    if (code_points.size() > kScreenColumns || colour_rows[r].size() > kScreenColumns)
      return fail("row " + std::to_string(r + 1) + " is wider than 80 cells");
    for (size_t c = 0; c < kScreenColumns; ++c) {
      const char32_t cp = c < code_points.size() ? code_points[c] : U' ';
      const int code = cp < 127 && cp >= 32 ? static_cast<int>(cp) : cp437::CodeOfUnicode(cp);
      if (code < 0) return fail("row " + std::to_string(r + 1) + " has a character outside code page 437");
      const char mark = c < colour_rows[r].size() ? colour_rows[r][c] : ' ';
      const int attribute = legend[static_cast<unsigned char>(mark)];
      if (attribute < 0) return fail(std::string("row ") + std::to_string(r + 1) + " uses an undefined colour '" + mark + "'");
      row[c] = ScreenCell{static_cast<uint8_t>(code), static_cast<uint8_t>(attribute)};
    }
    result.rows.push_back(row);
  }
  return result;
}

}  // namespace console
