#include "host/shutdown.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/signal_state.h"

namespace host {

namespace {
volatile sig_atomic_t chain_ran = 0;  // read by the signal handlers

void WriteToStandardError(const char* line) { std::fprintf(stderr, "%s\n", line); }
// The shutdown chain's steps, what the end says and who has the last word:
// the signal state's part, as the ends reach it from anywhere.
EndingState& EndingRecord() { return stop_signals::signal_state.ending; }

void NoteStandardOutputFailure() {
  if (EndingRecord().standard_output_errno == 0) EndingRecord().standard_output_errno = errno != 0 ? errno : EIO;
}

// Flushes what standard output holds; empty, or why a write to it failed,
// now or before.
std::string StandardOutputProblem() {
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) NoteStandardOutputFailure();
  if (EndingRecord().standard_output_errno == 0) return "";
  return std::string("cannot write to standard output: ") + std::strerror(EndingRecord().standard_output_errno);
}

// A 16-bit mark of the source file that stopped: the "segment" of the
// location in the stop line; the line number is its "offset".
uint16_t FileMark(std::string_view file) {
  uint16_t mark = 0;
  for (char c : file) mark = static_cast<uint16_t>(mark * 31 + static_cast<uint8_t>(c));
  return mark;
}
}  // namespace

void RegisterShutdownStep(ShutdownStep step) { EndingRecord().steps.push_back(std::move(step)); }

void SetLastWord(LastWord word) { EndingRecord().last_word = word; }

void SetStopReason(const std::string& reason) { EndingRecord().stop_reason = reason; }

void SetStopLineWriter(StopLineWriter writer) { EndingRecord().stop_line_writer = writer; }

void RunShutdownChain() {
  if (chain_ran) return;
  chain_ran = 1;
  auto& steps = EndingRecord().steps;
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) (*it)();
}

bool ShutdownChainStarted() { return chain_ran != 0; }

std::string WriteStandardOutput(const std::string& text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) NoteStandardOutputFailure();
  return StandardOutputProblem();
}

void EndProgram(int exit_code, std::string line_after_chain) {
  throw ProgramEnd{exit_code, 0, std::move(line_after_chain)};
}

int FinishProgram(const ProgramEnd& end) {
  RunShutdownChain();
  if (!end.line_after_chain.empty()) {
    std::fprintf(stderr, "ratebox: %s\n", end.line_after_chain.c_str());
    std::fflush(stderr);
  }
  // The summary lines go out in the chain: a script must learn that they
  // were lost.
  int exit_code = end.exit_code;
  if (const std::string problem = StandardOutputProblem(); !problem.empty()) {
    std::fprintf(stderr, "ratebox: %s\n", problem.c_str());
    if (exit_code == 0) exit_code = 1;
  }
  // A signal's end says nothing more: the signal tells it.
  if (end.signal_number == 0 && !EndingRecord().stop_reason.empty()) {
    std::fprintf(stderr, "ratebox: %s\n", EndingRecord().stop_reason.c_str());
    std::fflush(stderr);
  }
  if (EndingRecord().last_word != nullptr) EndingRecord().last_word();
  return exit_code;
}

void RuntimeError(int code, std::source_location where) {
  char line[64];
  std::snprintf(line, sizeof line, "Runtime error %d at %04X:%04X.", code, FileMark(where.file_name()),
                static_cast<unsigned>(where.line() & 0xFFFF));
  (EndingRecord().stop_line_writer != nullptr ? EndingRecord().stop_line_writer : WriteToStandardError)(line);
  EndProgram(code);
}

}  // namespace host
