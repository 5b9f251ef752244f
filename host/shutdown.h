#pragma once
// Every end of the program runs the shutdown chain: the steps registered,
// newest first (the timer's restore, the front-end's restore, ...).
#include <source_location>
#include <string>

namespace host {

using ShutdownStep = void (*)();
void RegisterShutdownStep(ShutdownStep step);

// Runs the chain once and ends the process with the exit code, unless the
// last word (below) ends it otherwise.
[[noreturn]] void EndProgram(int exit_code);

// Run after the chain, just before the exit: the signal handling ends the
// process here as an ending signal that came meanwhile would have.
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

// A headless run whose key script is used up can never go on: "keys
// exhausted" on standard error and the end with kProgramFatalCode.
[[noreturn]] void EndKeysExhausted();

// Runs the chain without ending (for the ends that end the process
// themselves). Safe to call more than once.
void RunShutdownChain();
// The chain has begun (or run). Async-signal-safe.
bool ShutdownChainStarted();

}  // namespace host
