// The answers read here:
//   kitty query      ESC _ G i=31 ; OK ESC \   (an error text instead of OK
//                                              when the terminal knows the
//                                              protocol but refuses)
//   cell size        ESC [ 6 ; height ; width t
//   window size      ESC [ 4 ; height ; width t
//   device attrs     ESC [ ? class ; feature ; ... c   (feature 4: sixels)
// Anything else (a key typed meanwhile, an arrow's ESC [ A) is passed on.
#include "frontend/terminal/image.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "host/clock.h"
#include "frontend/picture/kitty_encoder.h"
#include "frontend/picture/sixel_encoder.h"
#include "frontend/picture/vga_render.h"
#include "pc/machine_clock.h"

namespace frontend::terminal {

namespace {
constexpr char kEsc = '\x1b';

// Splits at semicolons and keeps empty fields as 0, so positions hold: "6;16;8" gives 6, 16, 8 and
// "4;;" gives 4, 0, 0. Characters other than digits and semicolons are skipped.
std::vector<int> Numbers(std::string_view params) {
  std::vector<int> numbers;
  int value = 0;
  bool any = false;
  for (char ch : params) {
    if (ch >= '0' && ch <= '9') {
      // The cap is applied at each digit, so the largest value computed is 10000009 and a long run
      // of digits cannot overflow an int.
      value = std::min(value * 10 + (ch - '0'), 1000000);
      any = true;
    } else if (ch == ';') {
      numbers.push_back(any ? value : 0);
      value = 0;
      any = false;
    }
  }
  // The last field has no semicolon after it, so it is added here. Even empty params therefore
  // give one number, which lets TakeCsi read numbers[0] without a size check.
  numbers.push_back(any ? value : 0);
  return numbers;
}

// Takes one complete sequence: params is what stands between ESC [ and the final byte, whole is
// all of it. A known answer is used up; anything else goes to stray with its bytes intact, so an
// arrow key still reaches the keyboard parser.
void TakeCsi(std::string_view params, char final, std::string_view whole, Answers& answers) {
  if (final == 'c' && !params.empty() && params[0] == '?') {
    const auto numbers = Numbers(params.substr(1));
    // ReadAnswers waits on this count, so it goes up for each such reply, with or without sixels.
    // "?62;4;6" sets class 62 and sixel.
    ++answers.device_attributes_seen;
    answers.terminal_class = numbers[0];
    // The first number is the terminal's class; the features follow it.
    if (std::find(numbers.begin() + 1, numbers.end(), 4) != numbers.end()) answers.sixel = true;
    return;
  }
  if (final == 't') {
    const auto numbers = Numbers(params);
    if (numbers.size() == 3 && numbers[0] == 6) {
      // Height comes before width in the reply. An oversized report is dropped but still consumed,
      // since passing it on would turn it into typed keys; a zero is stored here and turned down
      // later by Detect.
      if (numbers[1] <= kMaxCellPx && numbers[2] <= kMaxCellPx) {
        answers.cell_height_px = numbers[1];
        answers.cell_width_px = numbers[2];
      }
      return;
    }
    if (numbers.size() == 3 && numbers[0] == 4) {
      if (numbers[1] <= kMaxWindowPx && numbers[2] <= kMaxWindowPx) {
        answers.window_height_px = numbers[1];
        answers.window_width_px = numbers[2];
      }
      return;
    }
  }
  answers.stray.append(whole);
}
}  // namespace

// Sorts the bytes into answers and stray input, and may be called with pieces cut anywhere. An
// unfinished sequence waits in pending from its ESC on and is scanned again with the next piece:
// "ESC [ ?62;" followed by "4c" is read as one reply.
void ParseAnswers(std::string_view input, Answers& answers, std::string& pending) {
  std::string joined = pending + std::string(input);
  pending.clear();
  const std::string_view bytes = joined;
  size_t at = 0;
  while (at < bytes.size()) {
    if (bytes[at] != kEsc) {
      answers.stray += bytes[at++];
      continue;
    }
    // An ESC at the end of a piece may be the Esc key or the start of an answer, which only the
    // next byte can tell. If none comes, Detect hands it on as input.
    if (at + 1 >= bytes.size()) {
      pending.assign(bytes.substr(at));
      return;
    }
    const char kind = bytes[at + 1];
    if (kind == '_') {  // an application program command, up to ESC backslash
      const size_t end = bytes.find("\x1b\\", at + 2);
      if (end == std::string_view::npos) {
        pending.assign(bytes.substr(at));
        return;
      }
      const std::string_view body = bytes.substr(at + 2, end - at - 2);
      if (body.size() > 1 && body[0] == 'G') {
        // For the body "Gi=31;OK" the semicolon is at 5, the part checked for the id is "i=31" and
        // the text after it is "OK".
        const size_t semicolon = body.find(';');
        if (semicolon != std::string_view::npos && body.substr(semicolon + 1) == "OK" &&
            body.substr(1, semicolon - 1).find("i=31") != std::string_view::npos)
          answers.kitty_ok = true;
      }
      // Skips the two bytes of the terminator. A refusal gets here as well, so its error text is
      // swallowed and kitty_ok stays as it was.
      at = end + 2;
      continue;
    }
    if (kind == '[') {
      // The first byte from 0x40 to 0x7E ends the sequence. A byte of 0x80 or more is stepped over
      // whether char is signed (then it is below 0x40) or unsigned (then it is above 0x7E).
      size_t end = at + 2;
      while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
      if (end >= bytes.size()) {
        pending.assign(bytes.substr(at));
        return;
      }
      TakeCsi(bytes.substr(at + 2, end - at - 2), bytes[end], bytes.substr(at, end - at + 1), answers);
      at = end + 1;
      continue;
    }
    // Only the ESC is passed on here; the next byte goes through the loop afresh, so in ESC ESC [
    // A the second ESC still begins a sequence.
    answers.stray += bytes[at++];  // a lone Esc or an Alt key: the keyboard's
  }
}

namespace {
bool RealCell(int width_px, int height_px) {
  return width_px > 0 && height_px > 0 && width_px <= kMaxCellPx && height_px <= kMaxCellPx;
}
}  // namespace

// Kitty wins where a terminal offers both protocols.
Protocol ChooseProtocol(const Answers& answers) {
  if (answers.kitty_ok) return Protocol::Kitty;
  if (answers.sixel) return Protocol::Sixel;
  return Protocol::None;
}

// Gives both sizes or two zeros, never one of each, so callers may test the width alone. A
// terminal that reports no pixels gives 0 in the division and ends as unknown; a remainder is
// dropped, so 1285 pixels over 80 columns make 16.
void CellSizeFromKernel(int fd, int& cell_width_px, int& cell_height_px) {
  cell_width_px = cell_height_px = 0;
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return;
  cell_width_px = size.ws_xpixel / size.ws_col;
  cell_height_px = size.ws_ypixel / size.ws_row;
  if (!RealCell(cell_width_px, cell_height_px)) cell_width_px = cell_height_px = 0;
}

namespace {
// A write may take only part of the bytes, so the rest is sent again from where it stopped. A
// write that fails or takes nothing ends the attempt.
bool WriteQueries(int fd, std::string_view queries) {
  for (size_t done = 0; done < queries.size();) {
    const ssize_t wrote = write(fd, queries.data() + done, queries.size() - done);
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

// Reads answers until the terminal has answered the device attributes query
// `rounds` times or the time is up.
void ReadAnswers(int in_fd, int rounds, int timeout_ms, Answers& answers, std::string& pending) {
  // One deadline covers all the reads, so answers trickling in cannot stretch the wait.
  const int64_t deadline_ms = pc::clock::MonotonicMs() + timeout_ms;
  // The count runs on between calls with the same Answers, so rounds is a total: Detect passes 1
  // first and then 2, not 1 twice.
  while (answers.device_attributes_seen < rounds) {
    const int64_t left_ms = deadline_ms - pc::clock::MonotonicMs();
    if (left_ms <= 0) return;
    pollfd waiting{in_fd, POLLIN, 0};
    // A timeout or a failed wait just ends the reading; what was parsed up to then stays in
    // answers and pending.
    if (poll(&waiting, 1, static_cast<int>(left_ms)) <= 0) return;
    char chunk[512];
    const ssize_t got = read(in_fd, chunk, sizeof chunk);
    if (got <= 0) return;
    ParseAnswers(std::string_view(chunk, static_cast<size_t>(got)), answers, pending);
  }
}
}  // namespace

// Asks the terminal in up to two rounds, each with the full timeout, so it can take twice
// timeout_ms. Keys typed meanwhile are appended to stray_input. The input must already be in raw
// mode, or the replies would wait for a line end.
Support Detect(int in_fd, int out_fd, int timeout_ms, std::string& stray_input) {
  Answers answers;
  std::string pending;
  std::string queries;
  queries += kCellSizeQuery;
  queries += kWindowSizeQuery;
  // This query goes last because a terminal answers in order: once its reply is in, the size
  // answers have come or will not come, and the wait can end before the timeout.
  queries += kDeviceAttributesQuery;
  if (!WriteQueries(out_fd, queries)) return Support{};
  ReadAnswers(in_fd, 1, timeout_ms, answers, pending);
  // The kitty query goes only to a terminal that answered the first round with class 62 or higher.
  // Otherwise kitty_ok stays false and the choice is between sixels and none.
  if (answers.device_attributes_seen >= 1 && answers.terminal_class >= 62) {
    queries = kKittyQuery;
    queries += kDeviceAttributesQuery;
    if (WriteQueries(out_fd, queries)) ReadAnswers(in_fd, 2, timeout_ms, answers, pending);
  }
  stray_input += answers.stray;
  // The unfinished bytes are the last ones received, so adding them after stray keeps the order of
  // typing.
  stray_input += pending;

  Support support;
  support.protocol = ChooseProtocol(answers);
  // The cell size is taken from the first source that has it: the kernel, the terminal's cell
  // answer, then its window answer divided by the cells. If all fail it stays 0 and FitFrame
  // assumes a size.
  CellSizeFromKernel(out_fd, support.cell_width_px, support.cell_height_px);
  if (support.cell_width_px == 0 && answers.cell_width_px > 0 && answers.cell_height_px > 0) {
    support.cell_width_px = answers.cell_width_px;
    support.cell_height_px = answers.cell_height_px;
  }
  if (support.cell_width_px == 0 && answers.window_width_px > 0) {
    winsize size{};
    if (ioctl(out_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0 &&
        RealCell(answers.window_width_px / size.ws_col, answers.window_height_px / size.ws_row)) {
      // A window of 1280 x 768 pixels with 160 x 48 cells gives cells of 8 x 16.
      support.cell_width_px = answers.window_width_px / size.ws_col;
      support.cell_height_px = answers.window_height_px / size.ws_row;
    }
  }
  return support;
}

// Finds the largest picture that fits, in pixels and in the cells it covers. With 80 x 24 cells of
// 8 x 16 the room is 640 x 368, too low for factor 1, so the picture becomes 490 x 367 and covers
// 62 x 23 cells.
Fit FitFrame(int columns, int rows, int cell_width_px, int cell_height_px) {
  if (cell_width_px <= 0 || cell_height_px <= 0) {  // unknown: the VGA's own cell
    cell_width_px = 8;
    cell_height_px = 16;
  }
  cell_width_px = std::min(cell_width_px, kMaxCellPx);
  cell_height_px = std::min(cell_height_px, kMaxCellPx);
  // At least one column and one row are counted, so the room is never zero. The height leaves one
  // terminal row out of the picture.
  const int room_width = std::min(std::max(1, columns) * cell_width_px, kMaxPictureWidthPx);
  const int room_height = std::min(std::max(1, rows - 1) * cell_height_px, kMaxPictureHeightPx);
  Fit fit;
  // Integer division makes this 0 as soon as either side of the room is smaller than the frame;
  // whole factors keep every source pixel the same size.
  const int whole = std::min(room_width / pc::kGraphicsWidth, room_height / pc::kGraphicsHeight);
  if (whole >= 1) {
    fit.factor = whole;
    fit.width_px = pc::kGraphicsWidth * whole;
    fit.height_px = pc::kGraphicsHeight * whole;
  } else {
    // The height is derived from the rounded-down width, so it cannot exceed the room either.
    fit.width_px = std::min(room_width, room_height * pc::kGraphicsWidth / pc::kGraphicsHeight);
    fit.height_px = fit.width_px * pc::kGraphicsHeight / pc::kGraphicsWidth;
  }
  // Rounding can bring a tiny room down to a height of 0; 4 x 3 is the smallest size that keeps
  // the shape.
  fit.width_px = std::max(fit.width_px, 4);
  fit.height_px = std::max(fit.height_px, 3);
  // A cell covered in part counts as covered, hence the rounding up; the cap matters when the
  // minimum size is larger than the room.
  fit.columns = std::min(std::max(1, columns), (fit.width_px + cell_width_px - 1) / cell_width_px);
  fit.rows = std::min(std::max(1, rows - 1), (fit.height_px + cell_height_px - 1) / cell_height_px);
  return fit;
}

// Force is handed to the pacing only: a frame that is unchanged at an unchanged size is not sent
// again, even when forced.
bool ImageDue(const Pacer& pacer, const pc::VirtualPc& machine, int columns, int rows, int64_t now_ms, bool force) {
  const bool changed = FrameChanged(pacer.sent, machine) || pacer.columns != columns || pacer.rows != rows;
  return changed && PaceAllows(pacer.pacing, now_ms, force);
}

// Records what ImageDue compares with next time, so it belongs after the picture has been made.
void MarkSent(Pacer& pacer, const pc::VirtualPc& machine, int columns, int rows, int64_t now_ms) {
  pacer.sent = GenerationsOf(machine);
  pacer.columns = columns;
  pacer.rows = rows;
  NoteShown(pacer.pacing, now_ms);
}

namespace {
// Each pixel made a factor x factor block.
picture::Image Enlarged(const picture::Image& image, int factor) {
  picture::Image out{image.width * factor, image.height * factor, {}};
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // Dividing by the factor repeats each source row and column: with factor 2, rows 0 and 1 both
    // read source row 0.
    const uint32_t* line = &image.pixels[static_cast<size_t>(y / factor) * image.width];
    uint32_t* to = &out.pixels[static_cast<size_t>(y) * out.width];
    for (int x = 0; x < out.width; ++x) to[x] = line[x / factor];
  }
  return out;
}

std::array<pc::Rgb8, 16> DisplayedColours(const pc::VirtualPc& machine) {
  const auto pixels = picture::DisplayedPixels(machine);
  std::array<pc::Rgb8, 16> colours{};
  // The pixels hold red in bits 16-23, green in 8-15 and blue in 0-7; the casts cut off the higher
  // bits, the alpha among them.
  for (int i = 0; i < 16; ++i)
    colours[i] = pc::Rgb8{static_cast<uint8_t>(pixels[i] >> 16), static_cast<uint8_t>(pixels[i] >> 8),
                          static_cast<uint8_t>(pixels[i])};
  return colours;
}

// The picture at the top left of the whole cells it covers, the rest in
// the background colour: it fills its cells exactly, and no cell is left
// part picture, part whatever text stood there.
picture::Image PaddedToCells(const picture::Image& image, int cell_width_px, int cell_height_px, uint32_t background) {
  // Rounds up to whole cells: 490 pixels in cells of 8 become 496, and 367 in cells of 16 become
  // 368. Both cell sizes must be above zero, which FrameImage checks first.
  const int width = (image.width + cell_width_px - 1) / cell_width_px * cell_width_px;
  const int height = (image.height + cell_height_px - 1) / cell_height_px * cell_height_px;
  if (width == image.width && height == image.height) return image;
  picture::Image out{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, background)};
  for (int y = 0; y < image.height; ++y)
    std::copy_n(&image.pixels[static_cast<size_t>(y) * image.width], image.width, &out.pixels[static_cast<size_t>(y) * width]);
  return out;
}

// A reduced picture's registers (the PC's colours and the blends of them)
// as the pixels' own colours.
picture::Image Rgb(const picture::Reduced& reduced) {
  picture::Image out{reduced.image.width, reduced.image.height, {}};
  out.pixels.reserve(reduced.image.pixels.size());
  for (uint8_t index : reduced.image.pixels) {
    const pc::Rgb8 colour = reduced.colours[index];
    out.pixels.push_back(0xFF000000u | static_cast<uint32_t>(colour.red) << 16 |
                         static_cast<uint32_t>(colour.green) << 8 | colour.blue);
  }
  return out;
}
}  // namespace

std::string FrameImage(const Support& support, const pc::VirtualPc& machine, int columns, int rows) {
  if (support.protocol == Protocol::None) return {};
  const Fit fit = FitFrame(columns, rows, support.cell_width_px, support.cell_height_px);
  // The cursor goes home first, so each picture lands on the one before it.
  std::string out = "\x1b[H";
  if (support.protocol == Protocol::Kitty) {
    // Scaled here as a sixel picture is, and sent at its pixel size, so the
    // terminal shows it pixel for pixel: its own smoothing of a shrunk
    // picture would merge the strokes of the 8 x 8 letters.
    picture::Image image;
    if (fit.factor >= 1) {
      picture::RenderGraphics(machine, image);
      if (fit.factor >= 2) image = Enlarged(image, fit.factor);
    } else {
      image = Rgb(picture::Reduce(machine.frame.data(), pc::kGraphicsWidth, pc::kGraphicsHeight,
                                  DisplayedColours(machine), fit.width_px, fit.height_px));
    }
    // Padding needs the real cell size; the 8 x 16 that FitFrame assumes for an unknown one would
    // not match the terminal's cells.
    if (support.cell_width_px > 0 && support.cell_height_px > 0)
      image = PaddedToCells(image, support.cell_width_px, support.cell_height_px, picture::DisplayedPixels(machine)[0]);
    out += picture::EncodeKitty(image);
  } else if (support.protocol == Protocol::Sixel) {
    const std::array<pc::Rgb8, 16> colours = DisplayedColours(machine);
    // A sixel is shown pixel for pixel: enlarged here by whole factors, and
    // reduced by averaging, which keeps the 8 x 8 letters apart where
    // dropping rows and columns would merge them.
    if (fit.factor >= 1) {
      const picture::IndexedImage image =
          picture::Scale(machine.frame.data(), pc::kGraphicsWidth, pc::kGraphicsHeight, fit.width_px, fit.height_px);
      out += picture::EncodeSixel(image, colours);
    } else {
      const picture::Reduced reduced =
          picture::Reduce(machine.frame.data(), pc::kGraphicsWidth, pc::kGraphicsHeight, colours, fit.width_px, fit.height_px);
      std::string picture;
      // The reduced picture has its own colour table, because averaging makes blends that the 16
      // displayed colours lack.
      picture::EncodeSixelInto(reduced.image, reduced.colours, picture);
      out += picture;
    }
  }
  return out;
}

std::string ImageRemoval(const Support& support) {
  return support.protocol == Protocol::Kitty ? picture::KittyRemoval() : std::string();
}

namespace {
// The attributes are reset before the erase, so the screen is not cleared in the border's colour.
constexpr std::string_view kClearScreen = "\x1b[0m\x1b[2J";
}

// Appends the picture if it is due. The result tells Present whether a frame is still owed: true
// only when a changed frame was held back.
bool AppendGraphics(ImageState& state, const pc::VirtualPc& machine, int columns, int rows, int64_t now_ms, bool force,
                    std::string& out) {
  if (!ImageDue(state.pacer, machine, columns, rows, now_ms, force)) {
    return FrameChanged(state.pacer.sent, machine);
  }
  const pc::DacEntry& overscan = machine.dac[0];
  const pc::Rgb8 border{pc::SixBitTo8(overscan.red), pc::SixBitTo8(overscan.green), pc::SixBitTo8(overscan.blue)};
  const bool border_changed =
      border.red != state.border.red || border.green != state.border.green || border.blue != state.border.blue;
  // The screen is cleared only when what surrounds the picture may be wrong; an ordinary new frame
  // is drawn straight over the old one, without a blank moment between.
  if (!state.shown || !state.pacer.sent.valid || state.pacer.columns != columns || state.pacer.rows != rows ||
      border_changed) {
    out += "\x1b[0m";
    // The colour must be set before the erase, since terminals that erase with the current
    // background then fill the area around the picture with it.
    AppendColour(true, border, state.depth, out);
    out += "\x1b[2J";
    state.border = border;
  }
  out += FrameImage(state.support, machine, columns, rows);
  // Marked only after FrameImage returns: if it runs out of memory, the frame does not count as
  // sent, and DrawGraphics cuts off the partial output.
  MarkSent(state.pacer, machine, columns, rows, now_ms);
  state.shown = true;
  return false;
}

// Does nothing unless a picture is up, so Present can call it for every text frame without adding
// output. Resetting the pacer makes the next graphics frame start afresh, even if the same one was
// sent before.
void AppendLeaveGraphics(ImageState& state, std::string& out) {
  if (!state.shown) return;
  out += ImageRemoval(state.support);
  out += kClearScreen;  // sixels go with the cells they cover
  state.shown = false;
  state.pacer = Pacer{};
}

}  // namespace frontend::terminal
