// The terminal front-end: the virtual PC on a real terminal (over ssh too).
// The screen is drawn in the terminal's normal screen, not the alternate
// one, so that the program's last screen stays above the shell's prompt
// when it ends, as at a DOS prompt.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <new>

#include "frontend/frontend.h"
#include "frontend/pacing.h"
#include "frontend/progress_title.h"
#include "frontend/screen_change.h"
#include "pc/keyboard.h"
#include "pc/machine_clock.h"
#include "host/stop_signals.h"
#include "frontend/terminal/character_picture.h"
#include "frontend/terminal/image.h"
#include "frontend/terminal/input.h"
#include "frontend/terminal/restore.h"
#include "frontend/terminal/screen.h"
#include "pc/virtual_pc.h"

namespace frontend::terminal {

namespace {

constexpr int kMinColumns = pc::kTextColumns;
// 80 x 23 is tmux's pane in a default terminal of 80 x 24.
constexpr int kMinRows = 23;
// At most about 30 frames a second unless a frame is asked for now, so a
// growing curve does not flood a slow link.
constexpr int64_t kFrameIntervalMs = 33;
constexpr size_t kFrameReserveBytes = 256 * 1024;

struct TerminalState {
  bool open = false;
  int columns = kMinColumns;
  int rows = kMinRows;
  ColourDepth depth = ColourDepth::Ansi16;
  InputParser parser;
  Grid next;
  Grid shadow;
  CharacterPicture picture;  // the graphics frame in cells, where no picture can be sent
  std::string frame;
  Pacing frames{kFrameIntervalMs};
  RetraceClock retrace;  // a terminal has no sync to wait for
  bool frame_owed = false;
  ImageState image;  // sixel or kitty pictures, where the terminal has them
  bool presenting = false;
  // What the last frame showed, to tell whether anything changed.
  ShownGenerations shown;
  Takeover takeover;  // what closing gives back
  bool cursor_shown = false;
  bool shape_settable = true;  // the linux console has no cursor shapes
  CursorShape cursor_shape = CursorShape::Unknown;
  int cursor_column = -1;
  int cursor_row = -1;
  ProgressShown title;  // the progress line in the terminal's title
  bool too_small_told = false;  // the terminal's too small, and the screen says so
  bool picture_failed = false;  // a picture could not be made: drawn in characters
};

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool ReadSize(int fd, int& columns, int& rows) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return false;
  columns = size.ws_col;
  rows = size.ws_row;
  return true;
}

std::string TooSmallText(int columns, int rows) {
  return "the terminal is " + std::to_string(columns) + " x " + std::to_string(rows) +
         " characters; it needs at least " + std::to_string(kMinColumns) + " x " + std::to_string(kMinRows) +
         " (make the window larger, or the font smaller, or use --display=headless)";
}

bool TooSmall(const TerminalState& term) { return term.columns < kMinColumns || term.rows < kMinRows; }

// Made too small while running, the terminal shows why instead of a screen
// whose texts would overlap; the run goes on unseen, and the whole screen
// is drawn again once the terminal is large enough.
void TellTooSmall(TerminalState& term, int out_fd) {
  if (term.too_small_told) return;
  std::string out;
  AppendLeaveGraphics(term.image, out);
  out += "\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
  out += TooSmallText(term.columns, term.rows);
  if (!WriteAll(out_fd, out)) host::stop_signals::StopIfDue();
  term.too_small_told = true;
  term.cursor_shown = false;
}

// Where the terminal is: standard input and output, or the controlling
// terminal (/dev/tty) when they are redirected.
struct Device {
  int in = STDIN_FILENO;
  int out = STDOUT_FILENO;
  bool own = false;  // opened for this front-end, closed with it
  // The output opened again without blocking, which every write goes
  // through (so that a terminal that stops reading holds no end back), or
  // -1: then out is written as it is.
  int out_without_blocking = -1;
  int Written() const { return out_without_blocking >= 0 ? out_without_blocking : out; }
};

class TerminalFrontEnd final : public FrontEnd {
 public:
  TerminalFrontEnd() = default;
  explicit TerminalFrontEnd(int device_fd) : device_{device_fd, device_fd, true} {}
  ~TerminalFrontEnd() override {
    Close();
    if (device_.out_without_blocking >= 0) ::close(device_.out_without_blocking);
    if (device_.own) ::close(device_.in);
  }
  bool Open(std::string& why_not) override;
  void Present(bool force) override;
  void Poll(int timeout_ms) override;
  void WaitRetrace() override;
  void Tone(int frequency_hz, int duration_ms) override;
  bool RealTime() const override { return true; }

 private:
  void GiveBack() override;
  void ForgetShownScreen();
  bool DrawGraphics(std::string& out, bool force);
  void DrawText(std::string& out);
  void PushCodes(std::vector<uint8_t>& codes);

  TerminalState term;
  Device device_;
};

void TerminalFrontEnd::ForgetShownScreen() {
  term.shadow = Grid{};
  term.image.pacer = Pacer{};
}

// The graphics frame onto the terminal: the one place that knows how it is
// drawn, so another way of drawing it can take its place. True when a
// picture is held back to spare the link, so a frame is still owed.
bool TerminalFrontEnd::DrawGraphics(std::string& out, bool force) {
  if (term.image.support.protocol != Protocol::None) {
    const size_t start = out.size();
    try {
      return AppendGraphics(term.image, pc::machine, term.columns, term.rows, NowMs(), force, out);
    } catch (const std::bad_alloc&) {
      // No memory for the picture: the graph is drawn in characters from
      // now on, and the end says why.
      out.resize(start);
      AppendLeaveGraphics(term.image, out);
      term.image.support.protocol = Protocol::None;
      term.picture_failed = true;
      ForgetShownScreen();
    }
  }
  const bool changed = term.shadow.cells.empty() || ScreenChanged(term.shown, pc::machine);
  if (!changed) return false;
  term.picture.Build(pc::machine, term.columns, term.rows, term.next);
  AppendChanges(term.next, term.shadow, term.depth, out);
  return false;
}

void TerminalFrontEnd::DrawText(std::string& out) {
  BuildTextGrid(term.columns, term.rows, term.next);
  AppendChanges(term.next, term.shadow, term.depth, out);
}

void TerminalFrontEnd::Present(bool force) {
  host::stop_signals::StopIfDue();
  if (!term.open || term.presenting) return;
  term.presenting = true;
  if (TakeResizeFlag()) {
    ReadSize(device_.out, term.columns, term.rows);
    pc::machine.text_rows_shown = std::min(term.rows, pc::kTextRows);
    // A new font size changes the cells' pixels, and with them the picture's.
    int cell_width_px = 0, cell_height_px = 0;
    CellSizeFromKernel(device_.out, cell_width_px, cell_height_px);
    if (cell_width_px > 0) {
      term.image.support.cell_width_px = cell_width_px;
      term.image.support.cell_height_px = cell_height_px;
    }
    ForgetShownScreen();
    term.too_small_told = false;
    force = true;
  }
  if (TakeRedrawFlag()) {
    ForgetShownScreen();
    term.too_small_told = false;
    force = true;
  }
  if (TooSmall(term)) {
    TellTooSmall(term, device_.Written());
    term.frame_owed = false;
    term.presenting = false;
    return;
  }
  const int64_t now_ms = NowMs();
  if (!PaceAllows(term.frames, now_ms, force)) {
    term.frame_owed = true;
    term.presenting = false;
    return;
  }
  std::string& out = term.frame;  // its reserved space serves every frame
  out.clear();
  BeginFrame(out);
  const size_t cells_start = out.size();
  const bool graphics = pc::machine.mode == pc::VideoMode::Graphics640x480;
  if (!graphics) AppendLeaveGraphics(term.image, out);
  if (graphics != (term.shown.mode == pc::VideoMode::Graphics640x480)) ForgetShownScreen();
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
    if (!WriteAll(device_.Written(), out)) host::stop_signals::StopIfDue();
  }
  if (TakeProgressChange(term.title, pc::machine.progress, now_ms)) {
    std::string title;
    AppendTerminalTitle(term.title, pc::machine.progress.text, title);
    if (!WriteAll(device_.Written(), title)) host::stop_signals::StopIfDue();
  }
  term.shown = GenerationsOf(pc::machine);
  term.cursor_shown = cursor_shown;
  term.cursor_column = pc::machine.cursor.column;
  term.cursor_row = cursor_row;
  if (!term.shadow.cells.empty()) SetBottomRow(term.shadow.origin_row + term.shadow.rows - 1);
  NoteShown(term.frames, now_ms);
  term.frame_owed = picture_owed;
  term.presenting = false;
}

// A paste's codes go in marked, so that a line input types them whole.
void TerminalFrontEnd::PushCodes(std::vector<uint8_t>& codes) {
  const size_t pasted = std::min(term.parser.pasted_codes, codes.size());
  term.parser.pasted_codes = 0;
  if (codes.empty()) return;
  const auto paste_end = codes.begin() + static_cast<std::ptrdiff_t>(pasted);
  if (pasted > 0) pc::keyboard::Push(std::vector<uint8_t>(codes.begin(), paste_end), true);
  pc::keyboard::Push(std::vector<uint8_t>(paste_end, codes.end()));
  codes.clear();
}

// The terminal hung up: nothing more can come, so the program ends as a
// hang-up ends it, also where the hang-up's signal is ignored (nohup).
// Returns only where the end runs already.
void EndOfInput() {
  host::stop_signals::NoteEndSignal(SIGHUP);
  host::stop_signals::StopIfDue();
}

// Waits for input until a key has come or the time is up. A key sequence
// begun is waited for until it is complete or settled (a lone Esc), and the
// frames held back by pacing are drawn in the meantime.
void TerminalFrontEnd::Poll(int timeout_ms) {
  if (!term.open) return;
  const int64_t deadline_ms = NowMs() + (timeout_ms > 0 ? timeout_ms : 0);
  std::vector<uint8_t> codes;
  bool got_key = false;
  for (;;) {
    const int64_t now_ms = NowMs();
    // A resize or a continue after a stop redraws at once (it forces).
    if (RedrawPending() || (term.frame_owed && PaceAllows(term.frames, now_ms, false))) Present(false);
    SettleInput(term.parser, now_ms, codes);
    got_key = got_key || !codes.empty();
    PushCodes(codes);
    const int settle_ms = MsUntilSettled(term.parser, now_ms);
    int64_t wait_ms = deadline_ms - now_ms;
    if (settle_ms >= 0 && settle_ms < wait_ms) wait_ms = settle_ms;
    else if (got_key) wait_ms = 0;
    if (wait_ms < 0) wait_ms = 0;
    if (term.frame_owed) {
      const int64_t due_ms = MsUntilAllowed(term.frames, now_ms);
      if (due_ms < wait_ms) wait_ms = due_ms;
    }
    // The self-pipe wakes the wait for an ending signal.
    pollfd waits[2] = {{device_.in, POLLIN, 0}, {host::stop_signals::WakeFd(), POLLIN, 0}};
    const int ready = ::poll(waits, 2, static_cast<int>(wait_ms));
    host::stop_signals::StopIfDue();
    const pollfd& input = waits[0];
    const bool hung_up = (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    if (ready > 0 && (input.revents & POLLIN) != 0) {
      char bytes[512];
      const ssize_t count = read(device_.in, bytes, sizeof bytes);
      if (count > 0) {
        FeedInput(term.parser, std::string_view(bytes, static_cast<size_t>(count)), NowMs(), codes);
        got_key = got_key || !codes.empty();
        PushCodes(codes);
      } else if ((count == 0 && hung_up) || (count < 0 && errno == EIO)) {
        EndOfInput();
        return;
      }
    } else if (ready > 0 && hung_up) {
      EndOfInput();
      return;
    }
    const bool sequence_pending = !term.parser.pending.empty();
    if ((got_key && !sequence_pending) || NowMs() >= deadline_ms) return;
  }
}

void TerminalFrontEnd::WaitRetrace() {
  Present(false);
  // On the virtual pause clock the fades, like every pause, take no time;
  // their steps are shown as the frame pacing lets them.
  if (pc::clock::CurrentPauseClock() != host::clock::PauseClock::Virtual) WaitForRetrace(term.retrace);
  host::stop_signals::StopIfDue();
}

// A terminal cannot sound a tone of a pitch; its bell is the nearest thing.
void TerminalFrontEnd::Tone(int, int) {
  if (term.open) WriteAll(device_.Written(), "\a", 1);
}

void TerminalFrontEnd::GiveBack() {
  if (!term.open) return;
  if (!host::stop_signals::Ending()) {
    Present(true);
    std::string out;
    AppendLeaveGraphics(term.image, out);  // no picture left over the shell
    WriteAll(device_.Written(), out);
  }
  std::string title;
  AppendTitleRestore(term.title, title);  // the old title back, even on an ending signal
  WriteAll(device_.Written(), title);
  UnwindUndo(term.takeover);
  if (term.picture_failed) {
    constexpr char kLine[] =
        "ratebox: there was not enough memory for the graph's picture in the terminal; it was drawn in characters\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    term.picture_failed = false;
  }
  term.open = false;
  pc::machine.text_rows_shown = pc::kTextRows;
}

bool TerminalFrontEnd::Open(std::string& why_not) {
  if (term.open) return true;
  if (!isatty(device_.in) || !isatty(device_.out)) {
    why_not = "--display=terminal needs standard input and output to be a terminal, or a controlling terminal";
    return false;
  }
  int columns = 0, rows = 0;
  if (!ReadSize(device_.out, columns, rows)) {
    why_not = "cannot read the terminal's size";
    return false;
  }
  if (columns < kMinColumns || rows < kMinRows) {
    why_not = TooSmallText(columns, rows);
    return false;
  }
  term = TerminalState{};
  term.columns = columns;
  term.rows = rows;
  pc::machine.text_rows_shown = std::min(rows, pc::kTextRows);
  term.depth = DepthOfColorterm(std::getenv("COLORTERM"));
  const char* term_name = std::getenv("TERM");
  term.parser.dialect = DialectOfTerm(term_name != nullptr ? term_name : "");
  term.shape_settable = term.parser.dialect != KeyDialect::LinuxConsole;
  term.frame.reserve(kFrameReserveBytes);
  if (device_.out_without_blocking < 0) device_.out_without_blocking = OpenOutputWithoutBlocking(device_.out);

  InstallSignalHandlers(term.takeover);
  if (!EnterRawMode(term.takeover, device_.in, why_not)) {
    UnwindUndo(term.takeover);
    return false;
  }
  std::string stray;  // keys typed while the terminal was asked about pictures
  term.image.support = Detect(device_.in, device_.Written(), kDetectTimeoutMs, stray);
  term.image.depth = term.depth;
  std::vector<uint8_t> codes;
  FeedInput(term.parser, stray, NowMs(), codes);
  PushCodes(codes);
  TakeScreen(term.takeover, device_.Written(), rows);
  WriteAll(device_.Written(), kBracketedPasteOn);  // the leave codes turn it off
  TakeResizeFlag();
  TakeRedrawFlag();
  term.open = true;
  Present(true);
  return true;
}

}  // namespace
}  // namespace frontend::terminal

namespace frontend {
std::unique_ptr<FrontEnd> MakeTerminal() { return std::make_unique<terminal::TerminalFrontEnd>(); }
std::unique_ptr<FrontEnd> MakeTerminalOn(int fd) { return std::make_unique<terminal::TerminalFrontEnd>(fd); }
}  // namespace frontend
