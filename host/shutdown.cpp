#include "host/shutdown.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>


namespace host {

namespace {
std::vector<ShutdownStep>& Steps() {
  static std::vector<ShutdownStep> steps;
  return steps;
}
volatile sig_atomic_t chain_ran = 0;  // read by the signal handlers

void WriteToStandardError(const char* line) { std::fprintf(stderr, "%s\n", line); }
// What the end says and who has the last word.
struct EndingState {
  StopLineWriter stop_line_writer = WriteToStandardError;
  LastWord last_word = nullptr;
  std::string stop_reason;
};
EndingState ending;

// A 16-bit mark of the source file that stopped: the "segment" of the
// location in the stop line; the line number is its "offset".
uint16_t FileMark(std::string_view file) {
  uint16_t mark = 0;
  for (char c : file) mark = static_cast<uint16_t>(mark * 31 + static_cast<uint8_t>(c));
  return mark;
}
}  // namespace

void RegisterShutdownStep(ShutdownStep step) { Steps().push_back(step); }

void SetLastWord(LastWord word) { ending.last_word = word; }

void SetStopReason(const std::string& reason) { ending.stop_reason = reason; }

void SetStopLineWriter(StopLineWriter writer) {
  ending.stop_line_writer = writer != nullptr ? writer : WriteToStandardError;
}

void RunShutdownChain() {
  if (chain_ran) return;
  chain_ran = 1;
  auto& steps = Steps();
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)();
}

bool ShutdownChainStarted() { return chain_ran != 0; }

void EndProgram(int exit_code, std::string line_after_chain) {
  throw ProgramEnd{exit_code, 0, std::move(line_after_chain)};
}

int FinishProgram(const ProgramEnd& end) {
  RunShutdownChain();
  if (!end.line_after_chain.empty()) {
    std::fprintf(stderr, "ratebox: %s\n", end.line_after_chain.c_str());
    std::fflush(stderr);
  }
  std::fflush(stdout);
  // A signal's end says nothing more: the signal tells it.
  if (end.signal_number == 0 && !ending.stop_reason.empty()) {
    std::fprintf(stderr, "ratebox: %s\n", ending.stop_reason.c_str());
    std::fflush(stderr);
  }
  if (ending.last_word != nullptr) ending.last_word();
  return end.exit_code;
}

void RuntimeError(int code, std::source_location where) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %d at %04X:%04X.", code, FileMark(where.file_name()),
                static_cast<unsigned>(where.line() & 0xFFFF));
  ending.stop_line_writer(line);
  EndProgram(code);
}

}  // namespace host
