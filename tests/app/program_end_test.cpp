// The one place the program ends: whatever end the run decided goes
// through the shutdown chain, then its lines are said and main gets the
// exit code, or the process ends as the signal that ended it.
#include "app/program_end.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "host/shutdown.h"
#include "host/stop_signals.h"
#include "pc/keyboard.h"

namespace {

void SayChainRan() { std::fputs("chain\n", stderr); }

// Runs the body as main does and exits with what main would return.
[[noreturn]] void AsMain(const std::function<int()>& body) {
  host::RegisterShutdownStep(SayChainRan);
  std::exit(app::RunToTheEnd(body));
}

TEST(ProgramEndDeathTest, EveryEndRunsTheChainAndGivesMainItsExitCode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    std::function<int()> body;
    int exit_code;
    const char* standard_error;  // a pattern of the whole
  } cases[] = {
      {"a normal end", [] { return 3; }, 3, "^chain\n$"},
      {"an end decided deep down", []() -> int { host::EndProgram(1); }, 1, "^chain\n$"},
      {"an end with its line after the chain",
       []() -> int { host::EndProgram(1, "printer time-out: no paper"); }, 1,
       "^chain\nratebox: printer time-out: no paper\n$"},
      {"a stop reason after the line",
       []() -> int {
         host::SetStopReason("x.log: cannot be written");
         host::EndProgram(1, "first");
       },
       1, "^chain\nratebox: first\nratebox: x.log: cannot be written\n$"},
      {"a run-time error", []() -> int { host::RuntimeError(101); }, 101,
       "^Runtime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\\.\nchain\n$"},
      {"a key script used up", []() -> int { throw pc::keyboard::KeysExhausted{}; }, host::kProgramFatalCode,
       "^keys exhausted\nchain\n$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(AsMain(c.body), ::testing::ExitedWithCode(c.exit_code), c.standard_error);
  }
}

// A step of the chain that decides an end of its own ends with that code;
// the chain runs once all the same.
TEST(ProgramEndDeathTest, AnEndDecidedInTheChainTakesOverAndTheChainRunsOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        host::RegisterShutdownStep([] { host::EndProgram(4, "late"); });
        AsMain([] { return 0; });
      },
      ::testing::ExitedWithCode(4), "^chain\nratebox: late\n$");
}

// An ending signal stops the run where it is next looked for, and the end
// is the signal's, after the chain; a closed window counts as a SIGINT.
TEST(ProgramEndDeathTest, ASignalsStopEndsAsTheSignalAfterTheChain) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    int signal_number;
    std::function<int()> body;
  } cases[] = {
      {"a signal that came", SIGTERM,
       [] {
         raise(SIGTERM);
         host::stop_signals::StopIfDue();
         return 0;
       }},
      {"a window closed", SIGINT,
       [] {
         host::stop_signals::NoteEndSignal(SIGINT);
         host::stop_signals::StopIfDue();
         return 0;
       }},
      {"a signal during a normal end", SIGHUP,
       [] {
         raise(SIGHUP);
         return 0;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          host::stop_signals::Install();
          AsMain(c.body);
        },
        ::testing::KilledBySignal(c.signal_number), "^chain\n$");
  }
}

}  // namespace
