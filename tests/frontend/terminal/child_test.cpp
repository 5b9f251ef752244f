#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <chrono>

#include "frontend/frontend.h"
#include "host/shutdown.h"
#include "pc/display.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "tests/support/program_end.h"

namespace {

namespace con = pc::con;

// A shutdown step that writes a file (named by RATEBOX_CHAIN_MARK) saying
// whether SIGTERM was still being handled when the step ran.
void MarkChain() {
  const char* path = std::getenv("RATEBOX_CHAIN_MARK");
  if (path == nullptr) return;
  sigset_t blocked;
  sigemptyset(&blocked);
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  std::ofstream(path) << (sigismember(&blocked, SIGTERM) ? "inside a handler" : "in the program's flow");
}

// A small program for the tests that run the terminal front-end in a real
// terminal (tmux, a pseudo-terminal), started as this test binary with the
// mode in RATEBOX_TERMINAL_CHILD. It opens the front-end as the program
// does and, by its mode, echoes key codes, waits for q, ends with an exit
// code, crashes, shows a graphics frame, or pauses for ten minutes.
TEST(TerminalChild, DISABLED_Run) {
  const char* mode_text = std::getenv("RATEBOX_TERMINAL_CHILD");
  if (mode_text == nullptr) GTEST_SKIP() << "run only inside a terminal by the terminal tests";
  const std::string mode = mode_text;
  // Run as main runs the program, so that its ends are the program's; the
  // front-end outlives the run, as the program's does, for the chain to close.
  std::unique_ptr<frontend::FrontEnd> front_end;
  testsupport::RunAsTheProgram([&] {
    std::string why_not;
    front_end = frontend::Start(frontend::Kind::Terminal, why_not);
    if (front_end == nullptr) {
      std::fprintf(stderr, "%s\n", why_not.c_str());
      std::exit(3);
    }
    host::RegisterShutdownStep([] { frontend::Stop(); });
    host::RegisterShutdownStep(MarkChain);
    con::SetTextMode();
    con::TextColor(con::Yellow);
    con::TextBackground(con::Blue);
    con::WriteLn("child: " + mode);
    con::TextColor(con::LightGrey);
    con::TextBackground(con::Black);
    if (mode == "echo") {
      std::string line = "keys:";
      for (uint8_t code = con::ReadKey(); code != 'q'; code = con::ReadKey()) {
        line += " " + std::to_string(code);
        con::GotoXY(1, 3);
        con::Write(line);
      }
      host::EndProgram(0);
    }
    if (mode == "graphics") {
      pc::machine.mode = pc::VideoMode::Graphics640x480;
      pc::machine.frame.fill(1);
      for (int x = 0; x < pc::kGraphicsWidth; ++x) {
        pc::machine.frame[x] = 15;
        pc::machine.frame[(pc::kGraphicsHeight - 1) * pc::kGraphicsWidth + x] = 15;
      }
      ++pc::machine.frame_generation;
      while (con::ReadKey() != 'q') {
      }
      host::EndProgram(0);
    }
    if (mode == "wait") {
      while (con::ReadKey() != 'q') {
      }
      host::EndProgram(0);
    }
    if (mode == "pause") {
      con::Delay(10 * 60 * 1000);
      host::EndProgram(0);
    }
    con::ReadKey();
    if (mode == "exit1") host::EndProgram(1);
    if (mode == "exit-late") {  // keys typed from now on are never read
      con::WriteLn("reading no more");
      pc::display::Present(true);
      // Ends once the test's line ("echo leaked" and Enter) waits unread in
      // the terminal (or after a minute, should it never come).
      constexpr int kLineBytes = 12;
      int unread = 0;
      for (int waited_ms = 0; waited_ms < 60000 && unread < kLineBytes; waited_ms += 10) {
        if (ioctl(0, FIONREAD, &unread) != 0) break;
        if (unread < kLineBytes) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      host::EndProgram(1);
    }
    if (mode == "exit255") host::RuntimeError(host::kProgramFatalCode);
    if (mode == "segv") std::raise(SIGSEGV);
    if (mode == "abort") std::abort();
    host::EndProgram(2);
  });
}

}  // namespace
