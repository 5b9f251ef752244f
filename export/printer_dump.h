#pragma once
// The graph screen printed on an Epson-compatible 8-needle printer: the
// screen scaled to a fixed dot area, every pixel that is not the background
// a black dot, sent as bit-image bands of 8 dot rows, each followed by a
// paper feed of 24/216 inch.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "export/export_failure.h"

namespace exporter {

constexpr int kPrintMapEntries = 1000;
constexpr int kBandRows = 8;

struct PrintArea {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// One printout, from F3 to the end of the printout.
struct PrintJob {
  bool landscape = true;             // screen turned a quarter turn clockwise
  uint16_t quality = 1;              // 1 high (ESC L, 120 dpi), 2 draft (ESC K, 60 dpi)
  PrintArea printer_area{};          // dot columns x1..x2 across, rows y1..y2 down
  PrintArea screen_area{};           // pixels printed
  std::array<uint16_t, kPrintMapEntries> column_map{};  // dot column -> screen row/column
  std::array<uint16_t, kPrintMapEntries> row_map{};     // dot row -> screen column/row
  std::array<uint8_t, 256> weight{};  // the higher weight wins when pixels combine
  std::array<uint8_t, 256> ink{};     // a dot prints when its ink is not 0
  std::string graphics_command;       // at most 8 characters
  std::array<std::array<uint8_t, kPrintMapEntries>, kBandRows> band{};
  double column_scale = 0;           // dots per pixel across the line
  double row_scale = 0;              // dots per pixel down the paper
  std::array<uint8_t, kPrintMapEntries> column_bytes{};
  uint16_t first_column = 0;
  uint16_t last_column = 0;
  uint16_t band_first_row = 0;
  uint16_t band_last_row = 0;
  uint16_t column_count = 0;
};

// A job with its defaults (landscape, high quality, the whole screen) and
// its tables prepared.
std::unique_ptr<PrintJob> NewPrintJob();
// The dot area for the job's orientation and quality.
void FitPrintArea(PrintJob& job);
// The command, weights, inks, scales and maps for the job's settings.
void PreparePrintJob(PrintJob& job);

// Produces the printout of a 640 x 480 frame of colour numbers, handing
// the bytes to send a piece at a time; a key waiting after a band ends the
// printout early (the key is not read). A send that answers false ends it
// at once, and so does WritePrintout.
using PrinterSend = std::function<bool(const std::string& bytes)>;
bool WritePrintout(PrintJob& job, const uint8_t* frame, const PrinterSend& send);

// Prints the screen on this run's printer; nothing for a missing job. A
// printer that cannot be opened or stops taking bytes is a Printer failure
// with the reason, for the program to stop on; nothing more is sent to it.
ExportFailure PrintScreen(PrintJob* job);

}  // namespace exporter
