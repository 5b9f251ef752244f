// Saving the graph screen as a PCX file and reading such a file back.
//
// Image data: 480 scan lines, top row first; a scan line is 4 plane lines of
// 80 bytes, plane 0 first; plane p holds bit p of each pixel's colour, the
// leftmost of 8 pixels in the most significant bit. Each plane line is
// run-length encoded on its own: a run of 2 to 63 equal bytes, or a single
// byte of C0h or more, is written as C0h + length and the value; a single
// byte below C0h stands for itself.
//
// Trailer: a length byte (76 + comment length), then 126 text bytes: a
// 73-character notice, the drive letter, ":", a blank, the first 50
// characters of the comment, zeros after the text.
#include "export/pcx_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "host/whole_file.h"
#include "pc/virtual_pc.h"

namespace exporter {

namespace {

namespace files = host::files;

constexpr int kWidth = pc::kGraphicsWidth;
constexpr int kHeight = pc::kGraphicsHeight;
constexpr size_t kPlaneLineBytes = kWidth / 8;
constexpr int kPlanes = 4;
constexpr size_t kMaxRun = 63;
constexpr uint8_t kCountFlag = 0xC0;
constexpr size_t kReadBufferBytes = 4096;

constexpr char kNotice[] = "Ratebox v2.0 - Data Transfer Rate Test graphic, (c) 1994 the Ratebox Team";
static_assert(sizeof(kNotice) - 1 == kPcxNoticeLength);

}  // namespace

void EncodePcxPlaneLine(const uint8_t* bytes, size_t count, std::string& out) {
  size_t i = 0;
  while (i < count) {
    const uint8_t value = bytes[i];
    size_t run = 1;
    while (i + run < count && run < kMaxRun && bytes[i + run] == value) ++run;
    if (run == 1 && value < kCountFlag) {
      out.push_back(static_cast<char>(value));
    } else {
      out.push_back(static_cast<char>(kCountFlag + run));
      out.push_back(static_cast<char>(value));
    }
    i += run;
  }
}

std::string PcxTrailer(char drive_letter, const std::string& comment) {
  const std::string kept = comment.substr(0, kPcxCommentLength);
  std::string text = kNotice;
  text += drive_letter;
  text += ": ";
  text += kept;
  std::string trailer(kPcxTrailerBytes, '\0');
  trailer[0] = static_cast<char>(kPcxNoticeLength + 3 + kept.size());
  std::copy(text.begin(), text.end(), trailer.begin() + 1);
  return trailer;
}

std::string EncodePcxFile(const uint8_t* frame, char drive_letter, const std::string& comment) {
  const PcxHeaderBytes header = PackPcxHeader(PcxHeader{});
  std::string out(header.begin(), header.end());
  std::array<std::array<uint8_t, kPlaneLineBytes>, kPlanes> planes{};
  for (int y = 0; y < kHeight; ++y) {
    for (auto& plane : planes) plane.fill(0);
    const uint8_t* row = frame + static_cast<size_t>(y) * kWidth;
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      for (int p = 0; p < kPlanes; ++p) {
        if (row[x] & (1 << p)) planes[p][x / 8] |= bit;
      }
    }
    for (const auto& plane : planes) EncodePcxPlaneLine(plane.data(), plane.size(), out);
  }
  out += PcxTrailer(drive_letter, comment);
  return out;
}

PcxKind ClassifyPcx(const PcxHeader& header) {
  if (header.manufacturer != kPcxManufacturer || header.encoding != kPcxRunLengthEncoding) {
    return PcxKind::NotPcx;
  }
  if (header.planes == 4 && header.bits_per_pixel == 1) {
    const int rows_less_one = static_cast<int>(header.y_max) - static_cast<int>(header.y_min);
    return rows_less_one == kHeight - 1 ? PcxKind::Vga : PcxKind::WrongHeight;
  }
  return PcxKind::OtherKind;
}

PcxPalette PcxDisplayPalette(const PcxHeader& header) {
  return header.palette[kPcxPaletteMarkerOffset - kPcxPaletteOffset] == 255 ? header.palette
                                                                             : kStandardPcxPalette;
}

namespace {

// Takes the image data a byte at a time through a buffer of 4,096 bytes.
// A run that goes past the end of a line carries its rest into the next.
struct PcxDecoder {
  const PcxReadFn& read;
  std::array<uint8_t, kReadBufferBytes> buffer{};
  size_t position = 0;
  size_t filled = 0;
  bool data_ended = false;
  int read_error = 0;
  size_t carried_count = 0;
  uint8_t carried_value = 0;

  bool NextByte(uint8_t& byte) {
    if (position == filled) {
      if (data_ended || read_error != 0) return false;
      size_t got = 0;
      read_error = read(buffer.data(), buffer.size(), got);
      if (read_error != 0 || got == 0) {
        data_ended = true;
        return false;
      }
      filled = std::min(got, buffer.size());
      position = 0;
    }
    byte = buffer[position++];
    return true;
  }

  // Fills line; false when the data ended first (the rest of the line is
  // then 0).
  bool DecodeLine(std::vector<uint8_t>& line) {
    size_t i = 0;
    for (; i < line.size() && carried_count > 0; --carried_count) line[i++] = carried_value;
    while (i < line.size()) {
      uint8_t byte = 0;
      if (!NextByte(byte)) break;
      if ((byte & kCountFlag) != kCountFlag) {
        line[i++] = byte;
        continue;
      }
      size_t count = byte & 0x3F;
      uint8_t value = 0;
      if (!NextByte(value)) break;
      for (; count > 0 && i < line.size(); --count) line[i++] = value;
      carried_count = count;
      carried_value = value;
    }
    if (i == line.size()) return true;
    std::fill(line.begin() + static_cast<std::ptrdiff_t>(i), line.end(), 0);
    return false;
  }
};

// Writes the decoded plane lines into screen row y: each plane's bytes
// replace that bit of the pixels they cover.
void DrawPcxRow(const std::vector<uint8_t>& line, size_t bytes_per_line, size_t bytes_drawn,
                uint8_t last_byte_mask, int y, uint8_t* frame) {
  uint8_t* row = frame + static_cast<size_t>(y) * kWidth;
  for (int p = 0; p < kPlanes; ++p) {
    const uint8_t plane_bit = static_cast<uint8_t>(1 << p);
    for (size_t j = 0; j < bytes_drawn; ++j) {
      uint8_t byte = line[p * bytes_per_line + j];
      if (j + 1 == bytes_drawn) byte &= last_byte_mask;
      for (int b = 0; b < 8; ++b) {
        uint8_t& pixel = row[j * 8 + b];
        pixel = (byte & (0x80 >> b)) ? (pixel | plane_bit) : (pixel & ~plane_bit);
      }
    }
  }
}

}  // namespace

int DrawPcxImage(const PcxHeader& header, const PcxReadFn& read, uint8_t* frame) {
  const size_t bytes_per_line = header.bytes_per_line;
  std::vector<uint8_t> line(kPlanes * bytes_per_line, 0);

  const int width = static_cast<int>(header.x_max) - static_cast<int>(header.x_min) + 1;
  size_t bytes_drawn = 0;
  uint8_t last_byte_mask = 0xFF;
  if (width > 0) {
    const size_t width_bytes = (static_cast<size_t>(width) + 7) / 8;
    bytes_drawn = std::min(width_bytes, kPlaneLineBytes);
    if (bytes_drawn < kPlaneLineBytes && width % 8 != 0) {
      last_byte_mask = static_cast<uint8_t>(0xFF << (8 - width % 8));
    }
    // A header that claims fewer bytes per line than its width draws what
    // the line holds, unmasked.
    if (bytes_drawn > bytes_per_line) {
      bytes_drawn = bytes_per_line;
      last_byte_mask = 0xFF;
    }
  }

  PcxDecoder decoder{read};
  const int first_row = header.y_min;
  const int last_row = std::min(first_row + kHeight - 1, static_cast<int>(header.y_max));
  for (int y = first_row; y <= last_row && y < kHeight; ++y) {
    const bool complete = decoder.DecodeLine(line);
    DrawPcxRow(line, bytes_per_line, bytes_drawn, last_byte_mask, y, frame);
    if (decoder.read_error != 0) break;
    if (!complete) break;  // a short file: the rows after its data stay as they are
  }
  return decoder.read_error;
}

ExportFailure PcxFileCheck(PcxOperation operation, int dos_error, const std::string& name) {
  if (dos_error == files::kOk) return {};
  switch (operation) {
    case PcxOperation::Open:
      return {ExportFailureKind::Pcx, "Can't open file - " + name};
    case PcxOperation::Close:
      return {ExportFailureKind::Pcx, "Error closing file - " + name + " - disk may be full"};
    case PcxOperation::Read:
      break;
    case PcxOperation::Write:
      return {ExportFailureKind::Pcx, "Error writing file - " + name};
  }
  return {ExportFailureKind::Pcx, "Error reading file - " + name};
}

ExportFailure SavePcx(const std::string& name, char drive_letter, const std::string& comment) {
  const std::string bytes = EncodePcxFile(pc::machine.frame.data(), drive_letter, comment);
  // Written whole: a save that fails leaves an earlier picture as it was.
  const files::WholeFileResult written = files::WriteWholeFile(name, bytes);
  // Another user's file or link in a shared folder: said as it is, not as a full disk.
  if (!written.refusal.empty()) return {ExportFailureKind::Pcx, written.refusal};
  switch (written.failed_step) {
    case files::WholeFileStep::Done: return {};
    case files::WholeFileStep::Create: return PcxFileCheck(PcxOperation::Open, written.dos_code, name);
    case files::WholeFileStep::Write: return PcxFileCheck(PcxOperation::Write, written.dos_code, name);
    case files::WholeFileStep::Place: break;
  }
  return PcxFileCheck(PcxOperation::Close, written.dos_code, name);
}

ExportFailure OpenPcxToShow(const std::string& name, PcxToShow& picture) {
  picture.name = name;
  ExportFailure failure =
      PcxFileCheck(PcxOperation::Open, files::Open(name, files::OpenMode::Read, picture.file), name);
  if (Failed(failure)) return failure;

  std::array<uint8_t, kPcxHeaderBytes> header_bytes{};
  size_t got = 0;
  const int read_error = files::ReadBytes(picture.file, header_bytes.data(), header_bytes.size(), got);
  if (read_error != files::kOk) {
    files::Close(picture.file);
    return PcxFileCheck(PcxOperation::Read, read_error, name);
  }
  // A file too short to hold a header is no PCX file either.
  picture.header = UnpackPcxHeader(header_bytes.data());
  picture.kind = got < kPcxHeaderBytes ? PcxKind::NotPcx : ClassifyPcx(picture.header);
  if (picture.kind == PcxKind::NotPcx) {
    files::Close(picture.file);
    return {ExportFailureKind::Pcx, "This is not a valid PCX image file."};
  }
  if (picture.kind == PcxKind::WrongHeight) {
    files::Close(picture.file);
    return {ExportFailureKind::Pcx,
            "PCX file is in wrong format - It must be a VGA image\n\r"
            "Ratebox cannot display a PCX file that is not VGA 16-color 640 x 480 resolution."};
  }
  return {};
}

ExportFailure DrawPcxToShow(PcxToShow& picture, uint8_t* frame) {
  const PcxReadFn read = [&picture](uint8_t* buffer, size_t capacity, size_t& bytes_got) {
    return files::ReadBytes(picture.file, buffer, capacity, bytes_got);
  };
  const int draw_error = DrawPcxImage(picture.header, read, frame);
  if (draw_error == files::kOk) return {};
  files::Close(picture.file);
  return PcxFileCheck(PcxOperation::Read, draw_error, picture.name);
}

ExportFailure ClosePcxToShow(PcxToShow& picture) {
  return PcxFileCheck(PcxOperation::Close, files::Close(picture.file), picture.name);
}

}  // namespace exporter
