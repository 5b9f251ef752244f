#pragma once
// PCX image files: the graph screen saved on F2 and read back for the
// menu's viewer. The byte layout is in pcx_format.h; the run-length code, the
// trailer and the viewer's checks are in pcx_file.cpp. Showing a file on the
// screen is the graph screen's.
#include <cstdint>
#include <functional>
#include <string>

#include "export/export_failure.h"
#include "export/pcx_format.h"
#include "host/files.h"

namespace exporter {

// The trailer after the image data: a length byte, then 126 text bytes.
constexpr size_t kPcxTrailerBytes = 127;
constexpr size_t kPcxTrailerTextBytes = 126;
constexpr size_t kPcxNoticeLength = 73;
constexpr size_t kPcxCommentLength = 50;
// Places counted back from the end of the file, as the file picker reads
// them.
constexpr size_t kPcxDriveLetterFromEnd = 53;
constexpr size_t kPcxColonFromEnd = 52;
constexpr size_t kPcxCommentFromEnd = 50;

// The file operations whose failure stops the program with its own message.
enum class PcxOperation { Open, Close, Read, Write };

// Appends the run-length code of one plane line.
void EncodePcxPlaneLine(const uint8_t* bytes, size_t count, std::string& out);
// The 127 trailer bytes for the drive letter and the comment.
std::string PcxTrailer(char drive_letter, const std::string& comment);
// The whole file for a 640 x 480 frame of colour numbers (0 to 15).
std::string EncodePcxFile(const uint8_t* frame, char drive_letter, const std::string& comment);

// What the viewer makes of a header.
enum class PcxKind {
  NotPcx,       // manufacturer or encoding wrong
  WrongHeight,  // 4 planes of 1 bit, but not 480 rows
  Vga,          // 4 planes of 1 bit, 480 rows: drawn
  OtherKind,    // a PCX of another kind: not drawn
};
PcxKind ClassifyPcx(const PcxHeader& header);
// The palette to load: the file's own when byte 62 is 255, otherwise the
// standard one.
PcxPalette PcxDisplayPalette(const PcxHeader& header);

// Fills buffer with up to capacity bytes of the image data; got 0 at the
// end of the data. Answers a DOS error code, 0 when good.
using PcxReadFn = std::function<int(uint8_t* buffer, size_t capacity, size_t& got)>;
// Decodes the rows of a VGA image and draws them into frame (640 x 480
// colour numbers). Answers the first read error, 0 when there was none;
// the line being decoded when it happened is drawn first.
int DrawPcxImage(const PcxHeader& header, const PcxReadFn& read, uint8_t* frame);

// Nothing when dos_error is 0, otherwise the operation's message for the
// file name.
ExportFailure PcxFileCheck(PcxOperation operation, int dos_error, const std::string& name);

// Writes the whole graph screen to name (created or replaced).
ExportFailure SavePcx(const std::string& name, char drive_letter, const std::string& comment);

// A file opened for showing, its header read and judged.
struct PcxToShow {
  std::string name;
  host::files::File file;
  PcxHeader header;
  PcxKind kind = PcxKind::NotPcx;
};
// Opens name and reads its header. A file that is no PCX file or a VGA-like
// one of the wrong height is a failure with its message; on any failure the
// file is closed again.
ExportFailure OpenPcxToShow(const std::string& name, PcxToShow& picture);
// Draws the image of a VGA file into frame; a read error closes the file.
ExportFailure DrawPcxToShow(PcxToShow& picture, uint8_t* frame);
ExportFailure ClosePcxToShow(PcxToShow& picture);

}  // namespace exporter
