#pragma once
// Taking the terminal over and always giving it back. Every set-up step
// pushes its own undo on a stack; closing unwinds the stack in reverse. The
// signals that end the program are noted (host/stop_signals) and stop it
// from the front-end's waits; main's shutdown chain closes the front-end. A
// crash, or a second ending signal that cannot wait, gives back the modes
// and the screen through the fallback restore (async-signal-safe calls
// only) before the signal's own end; a stop (Ctrl-Z) gives the terminal
// back until the program is continued.
#include <csignal>
#include <string>
#include <vector>

namespace frontend::terminal {

struct Takeover;
using UndoStep = void (*)(Takeover&);
// A signal's handler as it was before the program's own.
struct SavedAction {
  int signal_number = 0;
  struct sigaction action {};
};
// What taking the terminal over did, for closing to undo; the terminal
// front-end keeps it.
struct Takeover {
  std::vector<UndoStep> undo_steps;        // newest last
  std::vector<SavedAction> saved_actions;  // the handlers to put back
};
void PushUndo(Takeover& takeover, UndoStep step);
// Runs every undo step, newest first, and empties the stack.
void UnwindUndo(Takeover& takeover);

// Raw keys without echo, line editing, flow control or CR translation; the
// signal keys (Ctrl-C, Ctrl-Z, Ctrl-\) stay as they are. Pushes the undo.
bool EnterRawMode(Takeover& takeover, int input_fd, std::string& why_not);

// Installs the handlers of the ending, crash, stop and resize signals.
// Pushes the undo.
void InstallSignalHandlers(Takeover& takeover);

// Clears the screen for the program (scrolling what it showed into the
// terminal's history, so that no earlier line is lost) and pushes the undo
// that leaves the last screen standing: colours reset, cursor shown, the
// cursor on the line below the screen's last drawn row.
void TakeScreen(Takeover& takeover, int output_fd, int terminal_rows);
// The last row (0-based) the program has drawn, for the line below it.
void SetBottomRow(int row);
// The cursor's shape was set: leaving gives the terminal's own back.
void NoteCursorShapeSet();

// The terminal's device opened again for writing, without blocking (its own
// open file, so the shell's is left as it is), or -1 where it cannot be.
int OpenOutputWithoutBlocking(int fd);

// Once the end has come, how long the terminal may take no byte before the
// end's writes give up.
constexpr int kEndsWritesGiveUpMs = 2000;

// Writes all of the bytes, riding over interrupted and partial writes, and
// on a descriptor that does not block, over a terminal that is slow to
// take them. False when the terminal takes no more (it has gone), when an
// ending signal has come before the shutdown chain runs (the end is due),
// and once the end has come, after give_up_ms in which the terminal took
// no byte (then every later write gives up at once).
bool WriteAll(int fd, const char* data, size_t size, int give_up_ms = kEndsWritesGiveUpMs);
inline bool WriteAll(int fd, const std::string& text) { return WriteAll(fd, text.data(), text.size()); }

// Set by the signal handlers, taken (and cleared) by the front-end.
bool TakeResizeFlag();   // the terminal changed size
bool TakeRedrawFlag();   // the screen must be drawn whole (after a stop)
// Either flag is set, without taking it.
bool RedrawPending();

// The codes that leave the screen as the program ends, into buffer;
// async-signal-safe. Returns the length.
size_t FormatLeaveCodes(char* buffer, size_t size, int bottom_row, bool reset_cursor_shape);

}  // namespace frontend::terminal
