#include "frontend/terminal/restore.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/terminal/input.h"
#include "host/stop_signals.h"

namespace frontend::terminal {

namespace {

// What the signal handlers need, kept where they can reach it without
// taking a lock or allocating: the terminal and its modes, set before the
// flags below say they are in force, and the flags.
struct TakenTerminal {
  int input_fd = -1;
  int output_fd = -1;
  termios original_modes{};
  termios raw_modes{};
  bool at_exit_registered = false;  // the restore at the process's exit
};
TakenTerminal taken;
volatile sig_atomic_t modes_taken = 0;   // raw modes are in force
volatile sig_atomic_t screen_taken = 0;  // the program draws on the screen
volatile sig_atomic_t bottom_row = 0;
volatile sig_atomic_t cursor_shape_set = 0;
volatile sig_atomic_t resize_flag = 0;
volatile sig_atomic_t redraw_flag = 0;
// The terminal took no byte for the time it is given once the end had
// come: what is left to write is dropped.
volatile sig_atomic_t output_given_up = 0;

// Async-signal-safe.
int64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

constexpr std::array<int, 3> kOtherSignals = {SIGTSTP, SIGCONT, SIGWINCH};

void WriteLeaveCodes() {
  if (!screen_taken) return;
  char codes[64];
  const size_t length = FormatLeaveCodes(codes, sizeof codes, bottom_row, cursor_shape_set != 0);
  WriteAll(taken.output_fd, codes, length);
}

// Gives the terminal back with async-signal-safe calls only.
void GiveBackNow() {
  WriteLeaveCodes();
  if (modes_taken) tcsetattr(taken.input_fd, TCSANOW, &taken.original_modes);
}

// The terminal back at once: for a crash, and for an ending signal's end
// that cannot wait for the front-end's own restore (or came before it was
// in the shutdown chain).
void GiveBackUrgently() {
  GiveBackNow();
  screen_taken = 0;
  modes_taken = 0;
}

// Raw modes again after a stop, and the bracketed paste the leave codes
// turned off.
void ApplyRawModes() {
  if (modes_taken) tcsetattr(taken.input_fd, TCSANOW, &taken.raw_modes);
  if (screen_taken) WriteAll(taken.output_fd, kBracketedPasteOn, sizeof kBracketedPasteOn - 1);
}

void OnStop(int) {
  const int saved_errno = errno;
  GiveBackNow();
  host::stop_signals::RaiseWithDefaultAction(SIGTSTP);  // the process stops here
  // Continued: take the terminal again and have the screen drawn whole.
  struct sigaction again {};
  again.sa_handler = OnStop;
  sigemptyset(&again.sa_mask);
  sigaction(SIGTSTP, &again, nullptr);
  ApplyRawModes();
  redraw_flag = 1;
  errno = saved_errno;
}

void OnContinue(int) {
  const int saved_errno = errno;
  ApplyRawModes();  // the shell may have set its own modes meanwhile
  redraw_flag = 1;
  errno = saved_errno;
}

void OnResize(int) { resize_flag = 1; }

void Install(Takeover& takeover, int signal_number, void (*handler)(int), const sigset_t& mask) {
  SavedAction saved;
  saved.signal_number = signal_number;
  if (sigaction(signal_number, nullptr, &saved.action) != 0) return;
  // A signal ignored by whoever started the program (nohup) stays ignored.
  if (saved.action.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = mask;
  action.sa_flags = signal_number == SIGWINCH || signal_number == SIGCONT ? SA_RESTART : 0;
  if (sigaction(signal_number, &action, nullptr) == 0) takeover.saved_actions.push_back(saved);
}

void RestoreSignalHandlers(Takeover& takeover) {
  for (auto it = takeover.saved_actions.rbegin(); it != takeover.saved_actions.rend(); ++it) {
    sigaction(it->signal_number, &it->action, nullptr);
  }
  takeover.saved_actions.clear();
  host::stop_signals::SetFallbackRestore(nullptr);
  host::stop_signals::Uninstall();
}

// Keys typed for the program and never read are dropped, not handed to the
// shell as a command line. The modes change at once: only the input's
// modes were changed, and waiting for the output to drain would wait for
// ever on a terminal that stopped reading.
void RestoreModes(Takeover&) {
  if (modes_taken) {
    tcflush(taken.input_fd, TCIFLUSH);
    tcsetattr(taken.input_fd, TCSANOW, &taken.original_modes);
  }
  modes_taken = 0;
}

void LeaveScreen(Takeover&) {
  WriteLeaveCodes();
  screen_taken = 0;
}

// An end through exit() that bypassed the shutdown chain still gives the
// terminal back.
void GiveBackAtExit() { GiveBackNow(); }

size_t AppendText(char* buffer, size_t size, size_t at, const char* text) {
  while (*text != '\0' && at + 1 < size) buffer[at++] = *text++;
  return at;
}

}  // namespace

void PushUndo(Takeover& takeover, UndoStep step) { takeover.undo_steps.push_back(step); }

void UnwindUndo(Takeover& takeover) {
  while (!takeover.undo_steps.empty()) {
    const UndoStep step = takeover.undo_steps.back();
    takeover.undo_steps.pop_back();
    step(takeover);
  }
}

bool EnterRawMode(Takeover& takeover, int fd, std::string& why_not) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) {
    why_not = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  taken.input_fd = fd;
  taken.original_modes = modes;
  modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  modes.c_lflag |= ISIG;
  modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  modes.c_cflag |= CS8;
  modes.c_cc[VMIN] = 0;   // reads after poll never block
  modes.c_cc[VTIME] = 0;
  taken.raw_modes = modes;
  if (tcsetattr(fd, TCSADRAIN, &taken.raw_modes) != 0) {
    why_not = std::string("cannot set the terminal's modes: ") + std::strerror(errno);
    return false;
  }
  modes_taken = 1;
  PushUndo(takeover, RestoreModes);
  if (!taken.at_exit_registered) taken.at_exit_registered = std::atexit(GiveBackAtExit) == 0;
  return true;
}

void InstallSignalHandlers(Takeover& takeover) {
  host::stop_signals::Install();
  host::stop_signals::SetFallbackRestore(GiveBackUrgently);
  host::stop_signals::InstallCrashHandlers();  // a crash runs the fallback restore too
  sigset_t none;
  sigemptyset(&none);
  Install(takeover, kOtherSignals[0], OnStop, none);
  Install(takeover, kOtherSignals[1], OnContinue, none);
  Install(takeover, kOtherSignals[2], OnResize, none);
  PushUndo(takeover, RestoreSignalHandlers);
}

void TakeScreen(Takeover& takeover, int fd, int terminal_rows) {
  taken.output_fd = fd;
  bottom_row = 0;
  cursor_shape_set = 0;
  WriteAll(fd, "\x1b[0m" + std::string(static_cast<size_t>(terminal_rows > 0 ? terminal_rows : 0), '\n') +
                   "\x1b[H\x1b[2J");
  screen_taken = 1;
  PushUndo(takeover, LeaveScreen);
}

void SetBottomRow(int row) { bottom_row = row; }

void NoteCursorShapeSet() { cursor_shape_set = 1; }

int OpenOutputWithoutBlocking(int fd) {
  struct stat given {}, opened {};
  if (fstat(fd, &given) != 0 || !S_ISCHR(given.st_mode)) return -1;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const int twin = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (twin < 0) return -1;
  if (fstat(twin, &opened) != 0 || opened.st_rdev != given.st_rdev) {
    close(twin);
    return -1;
  }
  return twin;
}

bool WriteAll(int fd, const char* data, size_t size, int give_up_ms) {
  if (output_given_up && host::stop_signals::Ending()) return false;
  int64_t took_last_ms = MonotonicMs();
  bool refused_before = false;  // the last write took nothing
  const int flags = fcntl(fd, F_GETFL);
  const bool blocks = flags >= 0 && (flags & O_NONBLOCK) == 0;
  while (size > 0) {
    // An end that came stops the frame, also one cut short; the end runs
    // at the next look.
    if (host::stop_signals::EndDue()) return false;
    // Once the end has come, a descriptor that blocks is written only when
    // the terminal has room, which it gets give_up_ms to make.
    if (blocks && host::stop_signals::Ending()) {
      pollfd waiting{fd, POLLOUT, 0};
      const int64_t left_ms = give_up_ms - (MonotonicMs() - took_last_ms);
      if (left_ms <= 0 || poll(&waiting, 1, static_cast<int>(left_ms)) <= 0) {
        output_given_up = 1;
        return false;
      }
    }
    const ssize_t written = write(fd, data, size);
    if (written > 0) {
      data += written;
      size -= static_cast<size_t>(written);
      took_last_ms = MonotonicMs();
      refused_before = false;
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      // A terminal may say it has room and still refuse a write: a pause
      // between such tries keeps the wait from spinning.
      if (refused_before) poll(nullptr, 0, 10);
      refused_before = true;
      // No room: until an end comes the program waits as long as the
      // terminal holds its output (a person's Ctrl-S may); after it, the
      // restore waits at most give_up_ms for a byte to be taken.
      if (!host::stop_signals::Ending()) {
        pollfd waits[2] = {{fd, POLLOUT, 0}, {host::stop_signals::WakeFd(), POLLIN, 0}};
        poll(waits, 2, -1);
        continue;
      }
      const int64_t left_ms = give_up_ms - (MonotonicMs() - took_last_ms);
      if (left_ms <= 0) {
        output_given_up = 1;
        return false;
      }
      pollfd waiting{fd, POLLOUT, 0};
      poll(&waiting, 1, static_cast<int>(left_ms));
      continue;
    }
    return false;
  }
  return true;
}

bool TakeResizeFlag() {
  const bool set = resize_flag != 0;
  resize_flag = 0;
  return set;
}

bool RedrawPending() { return resize_flag != 0 || redraw_flag != 0; }

bool TakeRedrawFlag() {
  const bool set = redraw_flag != 0;
  redraw_flag = 0;
  return set;
}

size_t FormatLeaveCodes(char* buffer, size_t size, int row, bool reset_cursor_shape) {
  // End a synchronised update, reset colours and blink (and the cursor's
  // shape), show the cursor at the start of the screen's last row, then go
  // one line below it.
  size_t at = AppendText(buffer, size, 0, "\x1b[?2026l\x1b[?2004l\x1b[0m\x1b[?25h");
  if (reset_cursor_shape) at = AppendText(buffer, size, at, "\x1b[0 q");
  at = AppendText(buffer, size, at, "\x1b[");
  char digits[12];
  int n = 0;
  unsigned value = static_cast<unsigned>((row < 0 ? 0 : row) + 1);
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0 && at + 1 < size) buffer[at++] = digits[--n];
  at = AppendText(buffer, size, at, ";1H\r\n");
  if (size > 0) buffer[at] = '\0';
  return at;
}

}  // namespace frontend::terminal
