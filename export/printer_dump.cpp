// The Epson printout. Dot areas (120 dots an inch across with ESC "L", 60
// with ESC "K"; 72 dot rows an inch down, 8 rows a band):
//   landscape high  (0,0)-(799,639)   landscape draft (0,0)-(399,639)
//   portrait high   (0,0)-(959,431)   portrait draft  (0,0)-(479,399)
// Byte stream: 13; 27 74 24; per band either nothing (no dot in it) or the
// command, the column count low and high, one byte per dot column (top
// row of the band on the highest bit) and 13, then 27 74 24 for every
// band; at the end 13 10 12.
#include "export/printer_dump.h"

#include <algorithm>

#include "host/printer.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"

namespace exporter {

namespace {

constexpr uint8_t kEsc = 27;
constexpr char kFeed[] = {kEsc, 'J', 24};   // 24/216 inch
constexpr char kStart[] = {13, kEsc, 'J', 24};
constexpr char kEnd[] = {13, 10, 12};

int Trunc(double value) { return static_cast<int>(value); }

// The pixel that dot column d samples on screen line `line`, read in
// whole-screen coordinates.
uint8_t PixelFor(const PrintJob& job, const uint8_t* frame, int map_value, int line) {
  const int x = job.landscape ? line : map_value;
  const int y = job.landscape ? map_value : line;
  if (x < 0 || x >= pc::kGraphicsWidth || y < 0 || y >= pc::kGraphicsHeight) return 0;
  return frame[static_cast<size_t>(y) * pc::kGraphicsWidth + static_cast<size_t>(x)] & 0x0F;
}

uint8_t Combine(const PrintJob& job, uint8_t a, uint8_t b) {
  return job.weight[b] > job.weight[a] ? b : a;
}

// Samples one screen line into one row of the band: a dot that covers
// several pixels takes the highest colour among them, a pixel that spans
// several dots repeats.
void SampleLine(PrintJob& job, const uint8_t* frame, int line, int k) {
  auto& row = job.band[k];
  const int dx1 = job.printer_area.x1;
  const int dx2 = job.printer_area.x2;
  row[dx1] = Combine(job, row[dx1], PixelFor(job, frame, job.column_map[dx1], line));
  for (int d = dx1 + 1; d <= dx2; ++d) {
    const int target = job.column_map[d - 1];
    int m = job.column_map[d];
    if (m == target) {
      row[d] = row[d - 1];
      continue;
    }
    uint8_t a = row[d];
    const int step = m < target ? 1 : -1;
    for (; m != target; m += step) a = Combine(job, a, PixelFor(job, frame, m, line));
    row[d] = a;
  }
}

void BuildBand(PrintJob& job, const uint8_t* frame) {
  for (auto& row : job.band) row.fill(job.weight[0]);
  for (int r = job.band_first_row; r <= job.band_last_row; ++r) {
    const int k = r % kBandRows;
    int line = job.row_map[r];
    const int next = job.row_map[r + 1];
    if (line == next) {
      SampleLine(job, frame, line, k);
    } else {
      for (; line < next; ++line) SampleLine(job, frame, line, k);
    }
  }
}

// The band as sent; empty when no dot is in it.
std::string PackBand(PrintJob& job) {
  job.column_bytes.fill(0);
  bool any_dot = false;
  for (int r = job.band_first_row; r <= job.band_last_row; ++r) {
    const int k = r % kBandRows;
    const uint8_t bit = static_cast<uint8_t>(128 >> k);
    for (int d = job.first_column; d <= job.last_column; ++d) {
      if (job.ink[job.band[k][d]] != 0) {
        job.column_bytes[d] |= bit;
        any_dot = true;
      }
    }
  }
  job.column_count = static_cast<uint16_t>(job.last_column + 1);
  if (!any_dot) return {};
  std::string bytes = job.graphics_command;
  bytes += static_cast<char>(job.column_count & 0xFF);
  bytes += static_cast<char>(job.column_count >> 8);
  bytes.append(reinterpret_cast<const char*>(job.column_bytes.data()), job.column_count);
  bytes += '\r';
  return bytes;
}

// Maps dots first..last (and the one after last) onto screen positions
// low..high: the inner dots by their distance from first, divided by the
// scale and cut toward zero, the end dots exactly. Reversed, the distance
// is counted from last, so the first dot samples high.
void FillMap(std::array<uint16_t, kPrintMapEntries>& map, int first, int last, int low, int high,
             double scale, bool reversed) {
  auto put = [&map](int index, int value) {
    if (index >= 0 && index < kPrintMapEntries) map[index] = static_cast<uint16_t>(value);
  };
  for (int d = first + 1; d <= last - 1; ++d) {
    put(d, low + Trunc((reversed ? last - d : d - first) / scale));
  }
  put(first, reversed ? high : low);
  put(last, reversed ? low : high);
  put(last + 1, reversed ? low : high);
}

}  // namespace

void FitPrintArea(PrintJob& job) {
  const bool high = job.quality == 1;
  if (job.landscape) {
    job.printer_area = PrintArea{0, 0, static_cast<int16_t>(high ? 799 : 399), 639};
  } else {
    job.printer_area = high ? PrintArea{0, 0, 959, 431} : PrintArea{0, 0, 479, 399};
  }
}

void PreparePrintJob(PrintJob& job) {
  job.graphics_command = job.quality == 1 ? std::string{static_cast<char>(kEsc), 'L'}
                                          : std::string{static_cast<char>(kEsc), 'K'};
  for (int c = 0; c < 256; ++c) job.weight[c] = static_cast<uint8_t>(c);
  job.ink.fill(15);
  job.ink[0] = 0;

  job.column_map.fill(0);
  job.row_map.fill(0);
  const auto& p = job.printer_area;
  const auto& s = job.screen_area;
  const double dw = p.x2 - p.x1 + 1;
  const double dh = p.y2 - p.y1 + 1;
  const double sw = s.x2 - s.x1 + 1;
  const double sh = s.y2 - s.y1 + 1;
  if (job.landscape) {
    job.column_scale = dw / sh;
    job.row_scale = dh / sw;
    FillMap(job.column_map, p.x1, p.x2, s.y1, s.y2, job.column_scale, true);
    FillMap(job.row_map, p.y1, p.y2, s.x1, s.x2, job.row_scale, false);
  } else {
    job.column_scale = dw / sw;
    job.row_scale = dh / sh;
    FillMap(job.column_map, p.x1, p.x2, s.x1, s.x2, job.column_scale, false);
    FillMap(job.row_map, p.y1, p.y2, s.y1, s.y2, job.row_scale, false);
  }
}

std::unique_ptr<PrintJob> NewPrintJob() {
  auto job = std::make_unique<PrintJob>();
  job->landscape = true;
  job->quality = 1;
  job->screen_area = PrintArea{0, 0, pc::kGraphicsWidth - 1, pc::kGraphicsHeight - 1};
  job->printer_area = PrintArea{0, 0, 959, 431};
  PreparePrintJob(*job);
  return job;
}

bool WritePrintout(PrintJob& job, const uint8_t* frame, const PrinterSend& send) {
  if (!send(std::string(kStart, sizeof kStart))) return false;
  const int dy2 = job.printer_area.y2;
  job.first_column = static_cast<uint16_t>(job.printer_area.x1);
  job.last_column = static_cast<uint16_t>(job.printer_area.x2);
  job.band_first_row = static_cast<uint16_t>(job.printer_area.y1);
  job.band_last_row = static_cast<uint16_t>(job.printer_area.y1);
  while (job.band_last_row < dy2) {
    job.band_last_row = static_cast<uint16_t>(std::min((job.band_first_row & ~7) + 7, dy2));
    BuildBand(job, frame);
    if (!send(PackBand(job) + std::string(kFeed, sizeof kFeed))) return false;
    job.band_first_row = static_cast<uint16_t>(job.band_last_row + 1);
    if (pc::con::KeyPressed()) job.band_last_row = static_cast<uint16_t>(dy2 + 1);
  }
  return send(std::string(kEnd, sizeof kEnd));
}

ExportFailure PrintScreen(PrintJob* job) {
  if (job == nullptr) return {};
  namespace printer = host::printer;
  printer::Printer device;
  std::string reason;
  const auto timed_out = [&reason] { return ExportFailure{ExportFailureKind::Printer, reason}; };
  if (!printer::Open(printer::Destination(pc::machine.printer_port), device, reason)) return timed_out();
  // A printer that stops taking bytes is left as it is: the program stops
  // on it, as the BIOS time-out did, without waiting for it to finish.
  const bool sent = WritePrintout(*job, pc::machine.frame.data(), [&](const std::string& bytes) {
    return printer::Send(device, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), reason);
  });
  if (!sent) return timed_out();
  if (!printer::Close(device, reason)) return timed_out();
  return {};
}

}  // namespace exporter
