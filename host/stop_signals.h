#pragma once
// The signals that end the program (Ctrl-C, SIGTERM, a hang-up, Ctrl-\,
// and every other whose default is to end it) are only noted by their handler: a flag, and a byte down a self-pipe so
// that a poll() waiting for input wakes. The program's waits look at the
// note and stop the program; main runs the shutdown chain in the program's
// own flow, then the process ends as the signal would have. A second ending signal that comes
// before the first one's end is done (the program is stuck where nothing
// looks, or the chain is) ends it at once, after the fallback restore; so
// does a watchdog thread 5 s after the first one, should the program still
// be there (a read the kernel holds, which only the signal's own default
// action can end where the system lets it be ended at all).

namespace host::stop_signals {

// How long an ending signal may wait for the program's own end before the
// watchdog ends the process.
constexpr int kEndWithinMs = 5000;

// Installs the handlers, and starts the watchdog once in the process with
// the bound kEndWithinMs; a signal ignored by whoever started the program
// (nohup) stays ignored. Does nothing when they are in place already.
void Install();
// The same with the watchdog's bound given; the program's is kEndWithinMs.
void InstallEndingWithin(int end_within_ms);
// The bound of the watchdog started in this process, or 0 when none runs.
int WatchdogBoundMs();
// Puts back the actions that were there before Install.
void Uninstall();
// In a child about to run another program: the file size limit ends it as
// it would by default (an ignored signal stays ignored across exec).
// Async-signal-safe.
void DefaultsForChild();

// An async-signal-safe restore (of the terminal) for the ends that the
// shutdown chain does not see through: run after the chain (in case the
// front-end's own restore was not in it yet), and alone for an end at once.
using FallbackRestore = void (*)();
void SetFallbackRestore(FallbackRestore restore);

// The ending signal that has come, or 0.
int Pending();
// An ending signal has come and the shutdown chain has not started yet:
// whatever waits gives up and lets StopIfDue act. Async-signal-safe.
bool EndDue();
// The shutdown chain runs, or is about to, after an ending signal: draw
// nothing more.
bool Ending();
// The self-pipe's end to poll beside the input: readable once an ending
// signal has come. -1 (which poll() passes over) when there is nothing to
// wake for: no handlers installed, or the chain runs already.
int WakeFd();

// When an end is due: throws the host::ProgramEnd of the signal, which
// travels up to main, where the shutdown chain runs and the process then
// ends as the signal would have. Otherwise returns at once.
void StopIfDue();
// Waits for timeout_ms of real time, cut short by an ending signal (which
// stops the program through StopIfDue). The machine's wait
// (pc::clock::WaitMs) comes here on the real pause clock.
void WaitMs(int timeout_ms);

// The user asked for the end an ending signal gives (a window closed, its
// Ctrl-C), or the terminal hung up: noted as if the signal had come, so
// that the next look stops, within the same bound.
void NoteEndSignal(int signal_number);

// Handlers for the crash signals: the fallback restore, then the crash's
// own end (a core where the default makes one). Undone by Uninstall.
void InstallCrashHandlers();

// Delivers the signal again with its default action, also from inside its
// own handler; returns where the default action does not end the process
// (a stop, once continued). Async-signal-safe.
void RaiseWithDefaultAction(int signal_number);

}  // namespace host::stop_signals
