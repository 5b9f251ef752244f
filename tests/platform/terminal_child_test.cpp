#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <chrono>

#include "platform/frontend.h"
#include "platform/shutdown.h"
#include "platform/text_console.h"
#include "platform/virtual_pc.h"

namespace {

namespace con = platform::con;

// A small program for the tests that run the terminal front-end in a real
// terminal (tmux, a pseudo-terminal), started as this test binary with the
// mode in RATEBOX_TERMINAL_CHILD. It opens the front-end as the program
// does and, by its mode, echoes key codes, waits for q, ends with an exit
// code, crashes, or shows a graphics frame.
TEST(TerminalChild, DISABLED_Run) {
  const char* mode_text = std::getenv("RATEBOX_TERMINAL_CHILD");
  if (mode_text == nullptr) GTEST_SKIP() << "run only inside a terminal by the terminal tests";
  const std::string mode = mode_text;
  std::string why_not;
  if (!platform::frontend::Start(platform::frontend::Kind::Terminal, why_not)) {
    std::fprintf(stderr, "%s\n", why_not.c_str());
    std::exit(3);
  }
  platform::RegisterShutdownStep([] { platform::frontend::Stop(); });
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
    platform::EndProgram(0);
  }
  if (mode == "graphics") {
    platform::pc.mode = platform::VideoMode::Graphics640x480;
    platform::pc.frame.fill(1);
    for (int x = 0; x < platform::kGraphicsWidth; ++x) {
      platform::pc.frame[x] = 15;
      platform::pc.frame[(platform::kGraphicsHeight - 1) * platform::kGraphicsWidth + x] = 15;
    }
    ++platform::pc.frame_generation;
    while (con::ReadKey() != 'q') {
    }
    platform::EndProgram(0);
  }
  if (mode == "wait") {
    while (con::ReadKey() != 'q') {
    }
    platform::EndProgram(0);
  }
  con::ReadKey();
  if (mode == "exit1") platform::EndProgram(1);
  if (mode == "exit-late") {  // keys typed from now on are never read
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    platform::EndProgram(1);
  }
  if (mode == "exit255") platform::RuntimeError(platform::kProgramFatalCode);
  if (mode == "segv") std::raise(SIGSEGV);
  if (mode == "abort") std::abort();
  platform::EndProgram(2);
}

}  // namespace
