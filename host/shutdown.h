#pragma once
// How the program ends. Where an end is decided (a fatal stop, a signal
// that came, the user's quit) a `ProgramEnd` is thrown; it travels up
// through every layer and is caught only in main, which hands it to
// FinishProgram: the shutdown chain (the steps registered, newest first:
// the timer's restore, the front-end's restore, ...), the lines that must
// stay in sight, and the exit code main returns, or the signal's own end.
#include <functional>
#include <source_location>
#include <string>

namespace host {

struct ProgramEnd {
  int exit_code = 0;
  // An ending signal ended the program: after the chain, the process ends
  // as that signal would have ended it.
  int signal_number = 0;
  // Said on standard error ("ratebox: " before it) once the chain has given
  // the screen back, before the stop reason.
  std::string line_after_chain;
};

// A step may carry what it ends (the program's records, the front-end).
using ShutdownStep = std::function<void()>;
void RegisterShutdownStep(ShutdownStep step);

// Decides the end with the exit code: throws the ProgramEnd.
[[noreturn]] void EndProgram(int exit_code, std::string line_after_chain = {});

// Runs the chain once, says what is to be said and returns the exit code
// for main to return, unless the last word (below) ends the process
// otherwise. Called only where main takes the end (app::RunToTheEnd).
int FinishProgram(const ProgramEnd& end);

// Run after the chain, just before main returns: the signal handling ends
// the process here as an ending signal that came meanwhile would have.
using LastWord = void (*)();
void SetLastWord(LastWord last_word);

// The fatal stop: "Runtime error N at SSSS:OOOO." where the program shows
// its stop line, then the end with N. The location names the place in the
// program that stopped.
[[noreturn]] void RuntimeError(int code, std::source_location where = std::source_location::current());
constexpr int kProgramFatalCode = 255;

// Where the stop line is shown: the program sets its text screen (and
// standard error where nobody sees the screen); until then, standard error.
using StopLineWriter = void (*)(const char* line);
void SetStopLineWriter(StopLineWriter writer);

// The file and the reason of the stop to come, one line on standard error
// ("ratebox: " before it). It is written after the chain, once the screen
// is given back, so that it stays in sight in every front-end.
void SetStopReason(const std::string& reason);

// Standard output as a script reads it: writes text and flushes it; empty,
// or why it failed ("cannot write to standard output: No space left on
// device"). A failure is kept: the end says it and ends with 1, not 0.
std::string WriteStandardOutput(const std::string& text);

// Runs the chain without ending. Safe to call more than once.
void RunShutdownChain();
// The chain has begun (or run). Async-signal-safe.
bool ShutdownChainStarted();

}  // namespace host
