#pragma once
// The signal state: one record for what the ends of the program must reach
// with no caller to hand it to them. The handlers and the watchdog reach the
// self-pipe and the fallback restore; a fatal stop anywhere, the last word
// after a signal and main's end reach the shutdown chain; the chain's step
// that ends a printer command reaches that command and the SIGPIPE action
// set aside for it. host/stop_signals, host/shutdown and host/printer each
// keep their part through their own functions.
#include <sys/types.h>

#include <array>
#include <csignal>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace host {

// The shutdown chain's steps and what the end says (host/shutdown).
struct EndingState {
  std::vector<std::function<void()>> steps;
  void (*stop_line_writer)(const char* line) = nullptr;  // nullptr: standard error
  void (*last_word)() = nullptr;
  std::string stop_reason;
  // The errno of the first write to standard output that failed (0: none);
  // a later flush has none of its own to tell.
  int standard_output_errno = 0;
};

// The printer command that runs, for the chain to end it on any end of the
// program (an ending signal among them), and the SIGPIPE action set aside
// while the printout goes to it (host/printer).
struct PrinterCommandState {
  struct sigaction saved_sigpipe {};
  bool sigpipe_saved = false;
  pid_t live_command = 0;       // 0 when none
  bool end_registered = false;  // the chain's step that ends it
};

namespace stop_signals {

// Every signal whose default ends the process without a core, the real-time
// ones among them; and the crash signals.
constexpr size_t kMaxEndSignals = 13 + 33;
constexpr size_t kCrashSignalCount = 5;

struct EndSignals {
  std::array<int, kMaxEndSignals> numbers{};
  size_t count = 0;
};

struct SavedAction {
  bool saved = false;
  struct sigaction action {};
};

// The handler touches only the wake pipe's writing end and the fallback
// restore, reachable without a lock or an allocation.
struct SignalState {
  int wake_write_fd = -1;
  void (*fallback_restore)() = nullptr;
  bool installed = false;
  int wake_read_fd = -1;
  pid_t watchdog_pid = 0;  // the process whose watchdog runs (a child has none)
  int watchdog_bound_ms = 0;  // how long it lets an ending signal wait for the end
  EndSignals end_signals;
  std::array<SavedAction, kMaxEndSignals> saved_actions;
  SavedAction saved_file_size_action;
  std::array<SavedAction, kCrashSignalCount> saved_crash_actions;
  EndingState ending;
  PrinterCommandState printer_command;
};

extern SignalState signal_state;

}  // namespace stop_signals
}  // namespace host
