#include "host/shutdown.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/standard_output.h"

namespace host {

namespace {
std::vector<ShutdownStep>& Steps() {
  static std::vector<ShutdownStep> steps;
  return steps;
}
volatile sig_atomic_t chain_ran = 0;  // read by the signal handlers

void WriteToStandardError(const char* line) { std::fprintf(stderr, "%s\n", line); }
StopLineWriter stop_line_writer = WriteToStandardError;
LastWord last_word = nullptr;
std::string stop_reason;

// A 16-bit mark of the source file that stopped: the "segment" of the
// location in the stop line; the line number is its "offset".
uint16_t FileMark(std::string_view file) {
  uint16_t mark = 0;
  for (char c : file) mark = static_cast<uint16_t>(mark * 31 + static_cast<uint8_t>(c));
  return mark;
}
}  // namespace

void RegisterShutdownStep(ShutdownStep step) { Steps().push_back(step); }

void SetLastWord(LastWord word) { last_word = word; }

void SetStopReason(const std::string& reason) { stop_reason = reason; }

void SetStopLineWriter(StopLineWriter writer) {
  stop_line_writer = writer != nullptr ? writer : WriteToStandardError;
}

void RunShutdownChain() {
  if (chain_ran) return;
  chain_ran = 1;
  auto& steps = Steps();
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)();
}

bool ShutdownChainStarted() { return chain_ran != 0; }

void EndProgram(int exit_code) {
  RunShutdownChain();
  // The summary lines go out in the chain: a script must learn that they
  // were lost.
  if (const std::string problem = StandardOutputProblem(); !problem.empty()) {
    std::fprintf(stderr, "ratebox: %s\n", problem.c_str());
    if (exit_code == 0) exit_code = 1;
  }
  if (!stop_reason.empty()) {
    std::fprintf(stderr, "ratebox: %s\n", stop_reason.c_str());
    std::fflush(stderr);
  }
  if (last_word != nullptr) last_word();
  std::exit(exit_code);
}

void RuntimeError(int code, std::source_location where) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %d at %04X:%04X.", code, FileMark(where.file_name()),
                static_cast<unsigned>(where.line() & 0xFFFF));
  stop_line_writer(line);
  EndProgram(code);
}

void EndKeysExhausted() {
  std::fputs("keys exhausted\n", stderr);
  EndProgram(kProgramFatalCode);
}

}  // namespace host
