#include "host/stop_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>

#include "host/clock.h"
#include "host/shutdown.h"
#include "host/signal_state.h"

namespace host::stop_signals {

namespace {

// Every signal whose default action ends the process without a core (the
// crash signals keep theirs). SIGPIPE among them: the printer ignores it
// while it writes to its command, and answers EPIPE. SIGXFSZ is ignored
// instead, so that a write past the file size limit fails with EFBIG and the
// log writer undoes its append.
constexpr std::array<int, 13> kFixedEndSignals = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2,  SIGALRM,
                                                  SIGPIPE, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
static_assert(kMaxEndSignals >= kFixedEndSignals.size() + 33, "and the real-time ones");

constexpr std::array<int, kCrashSignalCount> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// SIGRTMIN is known only at run time.
EndSignals ListEndSignals() {
  EndSignals list;
  for (int s : kFixedEndSignals) list.numbers[list.count++] = s;
  for (int s = SIGRTMIN; s <= SIGRTMAX && list.count < kMaxEndSignals; ++s) list.numbers[list.count++] = s;
  return list;
}
// The handlers' flag, set by the first ending signal.
volatile sig_atomic_t pending_signal = 0;

// Ends the process as the signal would have. Async-signal-safe.
[[noreturn]] void EndBySignal(int signal_number) {
  RaiseWithDefaultAction(signal_number);
  _exit(128 + signal_number);  // a signal whose default is not to end
}

// After the chain (and for an end at once, alone): the fallback restore,
// then the signal's own end.
[[noreturn]] void EndAsSignal(int signal_number) {
  RunShutdownChain();
  std::fflush(stdout);
  if (signal_state.fallback_restore != nullptr) signal_state.fallback_restore();
  EndBySignal(signal_number);
}

// A crash gives the terminal back and keeps its own end (and core).
void OnCrashSignal(int signal_number) {
  if (signal_state.fallback_restore != nullptr) signal_state.fallback_restore();
  EndBySignal(signal_number);
}

// Wakes the waits, and the watchdog. Async-signal-safe.
void WakeForTheEnd() {
  if (signal_state.wake_write_fd < 0) return;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(signal_state.wake_write_fd, &byte, 1);  // a full pipe wakes already
}

void OnEndSignal(int signal_number) {
  const int saved_errno = errno;
  if (pending_signal != 0) {
    // The first one was not acted on, or its end is stuck: end now.
    if (signal_state.fallback_restore != nullptr) signal_state.fallback_restore();
    EndBySignal(signal_number);
  }
  pending_signal = signal_number;
  WakeForTheEnd();
  errno = saved_errno;
}

// Made once and kept for the life of the process, so that a handler never
// writes to a descriptor that was closed (and perhaps reused).
void OpenSelfPipe() {
  if (signal_state.wake_read_fd >= 0) return;
  int ends[2];
  if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
  signal_state.wake_read_fd = ends[0];
  signal_state.wake_write_fd = ends[1];
}

// The watchdog: the one place besides a handler that ends the process
// without the program's own flow. A handler cannot end a read that the
// kernel holds in a wait only a fatal signal breaks (a network or FUSE
// drive's): the handled signal stays undelivered until the read returns.
// This thread, which takes no signal itself, wakes at the first ending
// signal's byte down the self-pipe and, should the process still be there
// its bound later (a read that hangs, a wait that does not look), gives the terminal back and delivers the signal again
// with its default action, which ends such a wait and the process.
void* WatchForStuckEnd(void*) {
  pollfd wake{signal_state.wake_read_fd, POLLIN, 0};
  while (pending_signal == 0) poll(&wake, 1, -1);
  const int bound_ms = signal_state.watchdog_bound_ms;
  const timespec bound{bound_ms / 1000, (bound_ms % 1000) * 1'000'000L};
  clock_nanosleep(CLOCK_MONOTONIC, 0, &bound, nullptr);
  if (signal_state.fallback_restore != nullptr) signal_state.fallback_restore();
  EndBySignal(pending_signal);
}

// Started once in each process that installs the handlers, with every
// signal blocked so that none is delivered to it.
void StartWatchdog(int end_within_ms) {
  SignalState& state = signal_state;
  if (state.watchdog_pid == getpid() || state.wake_read_fd < 0) return;
  state.watchdog_bound_ms = end_within_ms;
  sigset_t all, saved;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &saved);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  if (pthread_create(&thread, &attributes, WatchForStuckEnd, nullptr) == 0) state.watchdog_pid = getpid();
  pthread_attr_destroy(&attributes);
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
}

// An ending signal that came while the program ended has the last word, as
// it would have had a moment earlier.
void EndAsPendingSignal() {
  if (pending_signal != 0) EndAsSignal(pending_signal);
}

}  // namespace

void Install() { InstallEndingWithin(kEndWithinMs); }

int WatchdogBoundMs() { return signal_state.watchdog_pid == getpid() ? signal_state.watchdog_bound_ms : 0; }

void InstallEndingWithin(int end_within_ms) {
  SignalState& state = signal_state;
  if (state.installed) return;
  SetLastWord(EndAsPendingSignal);
  OpenSelfPipe();
  StartWatchdog(end_within_ms);
  state.end_signals = ListEndSignals();
  sigset_t ending;
  sigemptyset(&ending);
  for (size_t i = 0; i < state.end_signals.count; ++i) sigaddset(&ending, state.end_signals.numbers[i]);
  for (size_t i = 0; i < state.end_signals.count; ++i) {
    SavedAction& saved = state.saved_actions[i];
    saved.saved = false;
    if (sigaction(state.end_signals.numbers[i], nullptr, &saved.action) != 0) continue;
    if (saved.action.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    action.sa_mask = ending;  // one handler at a time decides between note and end
    action.sa_flags = 0;      // interrupts the waits, so that they look at once
    saved.saved = sigaction(state.end_signals.numbers[i], &action, nullptr) == 0;
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  state.saved_file_size_action.saved = sigaction(SIGXFSZ, &ignore, &state.saved_file_size_action.action) == 0;
  state.installed = true;
}

void Uninstall() {
  SignalState& state = signal_state;
  if (!state.installed) return;
  for (size_t i = state.end_signals.count; i-- > 0;) {
    if (state.saved_actions[i].saved) sigaction(state.end_signals.numbers[i], &state.saved_actions[i].action, nullptr);
    state.saved_actions[i].saved = false;
  }
  if (state.saved_file_size_action.saved) sigaction(SIGXFSZ, &state.saved_file_size_action.action, nullptr);
  state.saved_file_size_action.saved = false;
  for (size_t i = 0; i < kCrashSignals.size(); ++i) {
    if (state.saved_crash_actions[i].saved) sigaction(kCrashSignals[i], &state.saved_crash_actions[i].action, nullptr);
    state.saved_crash_actions[i].saved = false;
  }
  state.installed = false;
}

void DefaultsForChild() {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(SIGXFSZ, &default_action, nullptr);
}

void SetFallbackRestore(FallbackRestore restore) { signal_state.fallback_restore = restore; }

int Pending() { return pending_signal; }

bool EndDue() { return pending_signal != 0 && !ShutdownChainStarted(); }

bool Ending() { return pending_signal != 0; }

int WakeFd() { return pending_signal != 0 && ShutdownChainStarted() ? -1 : signal_state.wake_read_fd; }

void StopIfDue() {
  if (EndDue()) throw ProgramEnd{0, pending_signal, {}};
}

void NoteEndSignal(int signal_number) {
  if (pending_signal != 0) return;
  pending_signal = signal_number;
  WakeForTheEnd();
}

void InstallCrashHandlers() {
  sigset_t none;
  sigemptyset(&none);
  for (size_t i = 0; i < kCrashSignals.size(); ++i) {
    SavedAction& saved = signal_state.saved_crash_actions[i];
    if (saved.saved || sigaction(kCrashSignals[i], nullptr, &saved.action) != 0) continue;
    if (saved.action.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = OnCrashSignal;
    action.sa_mask = none;
    saved.saved = sigaction(kCrashSignals[i], &action, nullptr) == 0;
  }
}

void WaitMs(int timeout_ms) {
  const int64_t deadline_ms = clock::RealMonotonicMs() + timeout_ms;
  for (int64_t left_ms = timeout_ms; left_ms > 0; left_ms = deadline_ms - clock::RealMonotonicMs()) {
    StopIfDue();
    pollfd wake{WakeFd(), POLLIN, 0};
    poll(&wake, 1, static_cast<int>(left_ms));
  }
  StopIfDue();
}

void RaiseWithDefaultAction(int signal_number) {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal_number);
}

}  // namespace host::stop_signals
