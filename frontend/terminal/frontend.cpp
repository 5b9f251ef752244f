// The terminal front-end: the virtual PC on a real terminal (over ssh too).
// The screen is drawn in the terminal's normal screen, not the alternate
// one, so that the program's last screen stays above the shell's prompt
// when it ends, as at a DOS prompt.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "frontend/frontend.h"
#include "frontend/progress_title.h"
#include "pc/keyboard.h"
#include "host/stop_signals.h"
#include "frontend/terminal/character_picture.h"
#include "frontend/terminal/image.h"
#include "frontend/terminal/input.h"
#include "frontend/terminal/restore.h"
#include "frontend/terminal/screen.h"
#include "pc/virtual_pc.h"

namespace frontend {

namespace {

using namespace frontend::terminal;

constexpr int kMinColumns = pc::kTextColumns;
// 80 x 23 is tmux's pane in a default terminal of 80 x 24.
constexpr int kMinRows = 23;
// At most about 30 frames a second unless a frame is asked for now, so a
// growing curve does not flood a slow link.
constexpr int64_t kFrameIntervalMs = 33;
constexpr int64_t kRetraceIntervalUs = 1000000 / 70;
constexpr size_t kFrameReserveBytes = 256 * 1024;

struct TerminalState {
  bool open = false;
  int columns = kMinColumns;
  int rows = kMinRows;
  ColourDepth depth = ColourDepth::Ansi16;
  InputParser parser;
  Grid next;
  Grid shadow;
  std::string frame;
  int64_t last_frame_ms = 0;
  bool frame_owed = false;
  terminal_image::ImageState image;  // sixel or kitty pictures, where the terminal has them
  bool presenting = false;
  // What the last frame showed, to tell whether anything changed.
  bool graphics_shown = false;
  uint64_t frame_generation = 0;
  uint64_t palette_generation = 0;
  bool cursor_shown = false;
  bool shape_settable = true;  // the linux console has no cursor shapes
  CursorShape cursor_shape = CursorShape::Unknown;
  int cursor_column = -1;
  int cursor_row = -1;
  progress::Shown title;  // the progress line in the terminal's title
};
TerminalState term;

// Where the terminal is: standard input and output, or the controlling
// terminal (/dev/tty) when they are redirected.
struct Device {
  int in = 0;
  int out = 1;
  bool own = false;   // opened here, closed with the front-end
};
Device device;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool ReadSize(int& columns, int& rows) {
  winsize size{};
  if (ioctl(device.out, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

void ForgetShownScreen() {
  term.shadow = Grid{};
  term.image.pacer = terminal_image::Pacer{};
}

// The graphics frame onto the terminal: the one place that knows how it is
// drawn, so another way of drawing it can take its place. True when a
// picture is held back to spare the link, so a frame is still owed.
bool DrawGraphics(std::string& out, bool force) {
  if (term.image.support.protocol != terminal_image::Protocol::None)
    return terminal_image::AppendGraphics(term.image, pc::machine, term.columns, term.rows, NowMs(), force, out);
  const bool changed = !term.graphics_shown || term.shadow.cells.empty() ||
                       term.frame_generation != pc::machine.frame_generation ||
                       term.palette_generation != pc::machine.palette_generation;
  if (!changed) return false;
  BuildCharacterPicture(pc::machine, term.columns, term.rows, term.next);
  AppendChanges(term.next, term.shadow, term.depth, out);
  return false;
}

void DrawText(std::string& out) {
  BuildTextGrid(term.columns, term.rows, term.next);
  AppendChanges(term.next, term.shadow, term.depth, out);
}

void Present(bool force) {
  host::stop_signals::EndIfPending();
  if (!term.open || term.presenting) return;
  term.presenting = true;
  if (TakeResizeFlag()) {
    ReadSize(term.columns, term.rows);
    // A new font size changes the cells' pixels, and with them the picture's.
    int cell_width_px = 0, cell_height_px = 0;
    terminal_image::CellSizeFromKernel(device.out, cell_width_px, cell_height_px);
    if (cell_width_px > 0) {
      term.image.support.cell_width_px = cell_width_px;
      term.image.support.cell_height_px = cell_height_px;
    }
    ForgetShownScreen();
    force = true;
  }
  if (TakeRedrawFlag()) {
    ForgetShownScreen();
    force = true;
  }
  const int64_t now_ms = NowMs();
  if (!force && now_ms - term.last_frame_ms < kFrameIntervalMs) {
    term.frame_owed = true;
    term.presenting = false;
    return;
  }
  std::string& out = term.frame;  // its reserved space serves every frame
  out.clear();
  BeginFrame(out);
  const size_t cells_start = out.size();
  const bool graphics = pc::machine.mode == pc::VideoMode::Graphics640x480;
  if (!graphics) terminal_image::AppendLeaveGraphics(term.image, out);
  if (graphics != term.graphics_shown) ForgetShownScreen();
  bool picture_owed = false;
  if (graphics) picture_owed = DrawGraphics(out, force);
  else DrawText(out);
  const bool cells_changed = out.size() != cells_start;

  const RowMap shown_rows = MapTextRows(pc::machine, term.rows);
  const int cursor_row = pc::machine.cursor.row >= 0 && pc::machine.cursor.row < pc::kTextRows
                             ? shown_rows[static_cast<size_t>(pc::machine.cursor.row)]
                             : -1;
  const bool cursor_shown = !graphics && pc::machine.cursor.Visible() && pc::machine.cursor.column < term.columns &&
                            cursor_row >= 0;
  const bool cursor_moved = cursor_shown != term.cursor_shown ||
                            (cursor_shown && (pc::machine.cursor.column != term.cursor_column || cursor_row != term.cursor_row));
  const CursorShape shape = term.shape_settable && cursor_shown ? ShapeOfCursor(pc::machine.cursor) : term.cursor_shape;
  const bool reshaped = shape != term.cursor_shape;
  if (cells_changed || cursor_moved || reshaped) {
    if (reshaped) {
      AppendCursorShape(shape, out);
      NoteCursorShapeSet();
      term.cursor_shape = shape;
    }
    EndFrame(cursor_shown, pc::machine.cursor.column, cursor_row, out);
    // An end that came while the terminal was slow to take the frame wins.
    if (!WriteAll(device.out, out)) host::stop_signals::EndIfPending();
  }
  if (progress::TakeChange(term.title, host::Progress(), now_ms)) {
    std::string title;
    progress::AppendTerminalTitle(term.title, host::Progress().text, title);
    if (!WriteAll(device.out, title)) host::stop_signals::EndIfPending();
  }
  term.graphics_shown = graphics;
  term.frame_generation = pc::machine.frame_generation;
  term.palette_generation = pc::machine.palette_generation;
  term.cursor_shown = cursor_shown;
  term.cursor_column = pc::machine.cursor.column;
  term.cursor_row = cursor_row;
  if (!term.shadow.cells.empty()) SetBottomRow(term.shadow.origin_row + term.shadow.rows - 1);
  term.last_frame_ms = now_ms;
  term.frame_owed = picture_owed;
  term.presenting = false;
}

// A paste's codes go in marked, so that a line input types them whole.
void PushCodes(std::vector<uint8_t>& codes) {
  const size_t pasted = std::min(term.parser.pasted_codes, codes.size());
  term.parser.pasted_codes = 0;
  if (codes.empty()) return;
  const auto paste_end = codes.begin() + static_cast<std::ptrdiff_t>(pasted);
  if (pasted > 0) pc::keyboard::Push(std::vector<uint8_t>(codes.begin(), paste_end), true);
  pc::keyboard::Push(std::vector<uint8_t>(paste_end, codes.end()));
  codes.clear();
}

// Waits for input until a key has come or the time is up. A key sequence
// begun is waited for until it is complete or settled (a lone Esc), and the
// frames held back by pacing are drawn in the meantime.
void Poll(int timeout_ms) {
  if (!term.open) return;
  const int64_t deadline_ms = NowMs() + (timeout_ms > 0 ? timeout_ms : 0);
  std::vector<uint8_t> codes;
  bool got_key = false;
  for (;;) {
    const int64_t now_ms = NowMs();
    // A resize or a continue after a stop redraws at once (it forces).
    if (RedrawPending() || (term.frame_owed && now_ms - term.last_frame_ms >= kFrameIntervalMs)) Present(false);
    SettleInput(term.parser, now_ms, codes);
    got_key = got_key || !codes.empty();
    PushCodes(codes);
    const int settle_ms = MsUntilSettled(term.parser, now_ms);
    int64_t wait_ms = deadline_ms - now_ms;
    if (settle_ms >= 0 && settle_ms < wait_ms) wait_ms = settle_ms;
    else if (got_key) wait_ms = 0;
    if (wait_ms < 0) wait_ms = 0;
    if (term.frame_owed) {
      const int64_t due_ms = term.last_frame_ms + kFrameIntervalMs - now_ms;
      if (due_ms < wait_ms) wait_ms = due_ms < 0 ? 0 : due_ms;
    }
    // The self-pipe wakes the wait for an ending signal.
    pollfd waits[2] = {{device.in, POLLIN, 0}, {host::stop_signals::WakeFd(), POLLIN, 0}};
    const int ready = ::poll(waits, 2, static_cast<int>(wait_ms));
    host::stop_signals::EndIfPending();
    const pollfd& input = waits[0];
    if (ready > 0 && (input.revents & POLLIN) != 0) {
      char bytes[512];
      const ssize_t count = read(device.in, bytes, sizeof bytes);
      if (count > 0) {
        FeedInput(term.parser, std::string_view(bytes, static_cast<size_t>(count)), NowMs(), codes);
        got_key = got_key || !codes.empty();
        PushCodes(codes);
      }
    } else if (ready > 0 && input.revents != 0) {
      // The terminal hung up: nothing more will come; do not spin.
      host::stop_signals::WaitMs(static_cast<int>(deadline_ms - NowMs()));
      return;
    }
    const bool sequence_pending = !term.parser.pending.empty();
    if ((got_key && !sequence_pending) || NowMs() >= deadline_ms) return;
  }
}

void WaitRetrace() {
  Present(false);
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const int64_t now_us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  const int64_t until_us = kRetraceIntervalUs - now_us % kRetraceIntervalUs;
  std::this_thread::sleep_for(std::chrono::microseconds(until_us));
  host::stop_signals::EndIfPending();
}

// A terminal cannot sound a tone of a pitch; its bell is the nearest thing.
void Tone(int, int) {
  if (term.open) WriteAll(device.out, "\a", 1);
}

void Close() {
  if (!term.open) return;
  if (!host::stop_signals::Ending()) {
    Present(true);
    std::string out;
    terminal_image::AppendLeaveGraphics(term.image, out);  // no picture left over the shell
    WriteAll(device.out, out);
  }
  std::string title;
  progress::AppendTitleRestore(term.title, title);  // the old title back, even on an ending signal
  WriteAll(device.out, title);
  UnwindUndo();
  term.open = false;
  if (device.own) ::close(device.in);
  device = Device{};
}

bool Open(std::string& why_not) {
  if (term.open) return true;
  if (!isatty(device.in) || !isatty(device.out)) {
    why_not = "--display=terminal needs standard input and output to be a terminal, or a controlling terminal";
    return false;
  }
  int columns = 0, rows = 0;
  if (!ReadSize(columns, rows)) {
    why_not = "cannot read the terminal's size";
    return false;
  }
  if (columns < kMinColumns || rows < kMinRows) {
    why_not = "the terminal is " + std::to_string(columns) + " x " + std::to_string(rows) +
              " characters; it needs at least " + std::to_string(kMinColumns) + " x " + std::to_string(kMinRows) +
              " (make the window larger, or the font smaller, or use --display=headless)";
    return false;
  }
  term = TerminalState{};
  term.columns = columns;
  term.rows = rows;
  term.depth = DepthOfColorterm(std::getenv("COLORTERM"));
  const char* term_name = std::getenv("TERM");
  term.parser.dialect = DialectOfTerm(term_name != nullptr ? term_name : "");
  term.shape_settable = term.parser.dialect != KeyDialect::LinuxConsole;
  term.frame.reserve(kFrameReserveBytes);

  InstallSignalHandlers();
  if (!EnterRawMode(device.in, why_not)) {
    UnwindUndo();
    return false;
  }
  std::string stray;  // keys typed while the terminal was asked about pictures
  term.image.support = terminal_image::Detect(device.in, device.out, terminal_image::kDetectTimeoutMs, stray);
  std::vector<uint8_t> codes;
  FeedInput(term.parser, stray, NowMs(), codes);
  PushCodes(codes);
  TakeScreen(device.out, rows);
  WriteAll(device.out, kBracketedPasteOn);  // the leave codes turn it off
  TakeResizeFlag();
  TakeRedrawFlag();
  term.open = true;
  Present(true);
  return true;
}

const FrontEnd kTerminal{"terminal", Open, Present, Poll, WaitRetrace, Tone, Close, true};

}  // namespace

const FrontEnd& Terminal() { return kTerminal; }

void UseTerminalDevice(int fd) {
  if (device.own) ::close(device.in);
  device = Device{fd, fd, true};
}

}  // namespace frontend
