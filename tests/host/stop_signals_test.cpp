// The ending signals: noted by their handler, acted on in the program's own
// flow (where the signal is no longer being handled, so the chain may
// allocate and write files), and the end is the signal's.
#include "host/stop_signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/shutdown.h"
#include "tests/support/run_program.h"
#include "tests/support/program_end.h"
#include "tests/support/signal_soon.h"

extern char** environ;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Where the death tests' steps leave their marks (set before each fork).
std::string mark_path;

// A chain step that allocates and writes a file, and says whether the
// signal was still being handled (blocked) when it ran.
void MarkChainStep() {
  sigset_t blocked;
  sigemptyset(&blocked);
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  std::ofstream(mark_path, std::ios::app) << (sigismember(&blocked, SIGTERM) ? "chain inside a handler\n"
                                                                             : "chain in the program's flow\n");
}

// The fallback restore runs inside a handler: async-signal-safe calls only.
int fallback_fd = -1;
void MarkFallback() {
  const char text[] = "fallback restore\n";
  [[maybe_unused]] const ssize_t written = write(fallback_fd, text, sizeof text - 1);
}

// The handlers, with a fallback restore and a chain step that leave their
// marks, and the watchdog's bound.
void InstallMarkingBoth(int end_within_ms = host::stop_signals::kEndWithinMs) {
  fallback_fd = open(mark_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  host::stop_signals::InstallEndingWithin(end_within_ms);
  host::stop_signals::SetFallbackRestore(MarkFallback);
  host::RegisterShutdownStep(MarkChainStep);
}

class StopSignals : public ::testing::Test {
 protected:
  void SetUp() override { mark_path = dir / "marks.txt"; }
  testsupport::TempDir dir;
};

TEST_F(StopSignals, TheChainRunsInTheProgramsFlowAndTheEndIsTheSignals) {
  struct Case {
    const char* name;
    void (*reach_the_end)();
  } cases[] = {
      // The signal comes during a wait ten minutes long.
      {"a wait", [] {
         testsupport::SendSignalSoon(SIGTERM);
         host::stop_signals::WaitMs(10 * 60 * 1000);
       }},
      // The signal comes before the program's own end, which it overrides.
      {"the program's own end", [] {
         raise(SIGTERM);
         host::EndProgram(0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove(mark_path.c_str());
    EXPECT_EXIT(
        testsupport::RunAsTheProgram([&] {
          host::stop_signals::Install();
          host::RegisterShutdownStep(MarkChainStep);
          c.reach_the_end();
          std::exit(0);
        }),
        ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(ReadFile(mark_path), "chain in the program's flow\n");
  }
}

// Every signal whose default would end the process ends it the same way:
// noted, the chain run in the program's flow, then the signal's own end.
TEST_F(StopSignals, EverySignalThatWouldEndTheProgramRunsTheChain) {
  for (int signal_number : {SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGRTMIN}) {
    SCOPED_TRACE(strsignal(signal_number));
    std::remove(mark_path.c_str());
    EXPECT_EXIT(
        testsupport::RunAsTheProgram([&] {
          host::stop_signals::Install();
          host::RegisterShutdownStep(MarkChainStep);
          raise(signal_number);
          host::EndProgram(0);
        }),
        ::testing::KilledBySignal(signal_number), "");
    EXPECT_EQ(ReadFile(mark_path), "chain in the program's flow\n");
  }
}

// Past the file size limit a write fails (EFBIG) instead of the process
// being killed, so that the log writer can undo its append.
TEST_F(StopSignals, AWritePastTheFileSizeLimitFailsInsteadOfEnding) {
  EXPECT_EXIT(
      testsupport::RunAsTheProgram([&] {
        host::stop_signals::Install();
        struct rlimit limit {};
        limit.rlim_cur = limit.rlim_max = 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        const int fd = open(mark_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string bytes(4096, 'x');
        const ssize_t first = write(fd, bytes.data(), bytes.size());
        const ssize_t second = write(fd, bytes.data(), bytes.size());
        std::exit(first == 1024 && second < 0 && errno == EFBIG ? 0 : 1);
      }),
      ::testing::ExitedWithCode(0), "");
}

// A second ending signal before anything acted on the first (the program
// is where no wait looks) ends it at once: the fallback restore only.
TEST_F(StopSignals, ASecondSignalBeforeTheEndEndsAtOnce) {
  EXPECT_EXIT(
      testsupport::RunAsTheProgram([&] {
        InstallMarkingBoth();
        raise(SIGTERM);
        raise(SIGINT);
        std::exit(0);
      }),
      ::testing::KilledBySignal(SIGINT), "");
  EXPECT_EQ(ReadFile(mark_path), "fallback restore\n");
}

// An end that nothing in the program's flow acts on (here a wait that never
// looks at the note, as a read the kernel holds does not) comes from the
// watchdog once its bound is out, and within three times it: the fallback
// restore, then the signal's own end; the chain cannot run where the
// program is stuck. The watchdog here has a bound of 0.3 s; the program's
// own is the next test's.
TEST_F(StopSignals, AnEndNothingActsOnComesFromTheWatchdogWithinTheBound) {
  constexpr int kBoundMs = 300;
  constexpr double kBoundSeconds = kBoundMs / 1000.0, kSignalSeconds = 0.1;
  const auto begun = std::chrono::steady_clock::now();
  EXPECT_EXIT(
      testsupport::RunAsTheProgram([&] {
        InstallMarkingBoth(kBoundMs);
        testsupport::SendSignalSoon(SIGTERM, static_cast<int>(kSignalSeconds * 1000));
        for (;;) pause();
      }),
      ::testing::KilledBySignal(SIGTERM), "");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
  std::printf("ended %.2f s after the start, the signal %.1f s in (bound %.1f s)\n", seconds, kSignalSeconds,
              kBoundSeconds);
  EXPECT_GE(seconds, kSignalSeconds + kBoundSeconds) << "ended before the watchdog's bound was out";
  EXPECT_LT(seconds, kSignalSeconds + 3 * kBoundSeconds);
  EXPECT_EQ(ReadFile(mark_path), "fallback restore\n");
}

// The handlers the program installs start the watchdog with its documented
// bound: an ending signal the program does not act on ends it within 5 s.
TEST_F(StopSignals, TheProgramsWatchdogEndsItWithinFiveSeconds) {
  EXPECT_EXIT(
      testsupport::RunAsTheProgram([] {
        const int before_ms = host::stop_signals::WatchdogBoundMs();
        host::stop_signals::Install();
        std::exit(before_ms == 0 && host::stop_signals::WatchdogBoundMs() == 5000 ? 0 : 1);
      }),
      ::testing::ExitedWithCode(0), "");
}

TEST_F(StopSignals, ASignalIgnoredAtTheStartStaysIgnored) {
  struct sigaction ignore {}, saved {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ASSERT_EQ(sigaction(SIGHUP, &ignore, &saved), 0);
  host::stop_signals::Install();
  raise(SIGHUP);
  EXPECT_EQ(host::stop_signals::Pending(), 0);
  struct sigaction during {};
  sigaction(SIGINT, nullptr, &during);
  EXPECT_NE(during.sa_handler, SIG_DFL);  // the others are taken
  host::stop_signals::Uninstall();
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_DFL);
  sigaction(SIGHUP, &saved, nullptr);
}

// The real program, run in the background; killed if the test leaves it.
class BackgroundProgram {
 public:
  BackgroundProgram(const std::vector<std::string>& arguments, const std::string& err_path) {
    std::vector<char*> argv{const_cast<char*>(RATEBOX_BINARY)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid_, RATEBOX_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~BackgroundProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }
  int Wait() {
    int status = 0;
    if (waitpid(pid_, &status, 0) == pid_) pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
};

// The real program, headless, waiting for a key that is due in ten minutes
// (on the real clock, since the wait must still go on when the signal
// comes; it ends the wait at once): an ending signal (SIGTERM, or one nobody sends on purpose) ends it with
// the shutdown chain run, whose last step writes the final snap of the
// screen as it stands.
TEST(StopSignalsProgram, AnEndingSignalDuringAKeyWaitLeavesTheFinalSnap) {
  for (int signal_number : {SIGTERM, SIGUSR1, SIGALRM}) {
    SCOPED_TRACE(strsignal(signal_number));
    testsupport::TempDir dir;
    const std::string image = dir / "drive.img";
    testsupport::MakeImage(image, 2048);
    const std::string snaps = dir / "snaps", err_path = dir / "stderr.txt";
    BackgroundProgram program(
        {"--display=headless", "--drive=C:" + image, "--snap=" + snaps, "--keys=<Wait:600000>q"}, err_path);
    ASSERT_GT(program.pid(), 0);

    // The menu's snap is taken as the key wait begins.
    for (int i = 0; i < 500 && !testsupport::AnySnapShows(snaps, "Go!  Drive  Passes"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto before = testsupport::SnapFiles(snaps);
    ASSERT_FALSE(before.empty()) << ReadFile(err_path);
    kill(program.pid(), signal_number);
    const int status = program.Wait();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number)
        << "status " << status << "\n" << ReadFile(err_path);
    const auto after = testsupport::SnapFiles(snaps);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(testsupport::SnapRows(after.back()), testsupport::SnapRows(before.back()));
  }
}

}  // namespace
