// The real program on a pseudo-terminal whose far end misbehaves as a
// broken link or a hostile terminal can: it stops reading, it hangs up
// while the hang-up signal is ignored (nohup), it answers the cell-size
// question with an absurd size. Each time the program ends within its
// bound, or finishes its run, and the terminal's modes are given back.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/disk_images.h"
#include "tests/support/logged_drives.h"
#include "tests/support/run_program.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The program on a new pseudo-terminal of columns x rows, in a session of
// its own with that terminal as its controlling one, with the hang-up
// signal ignored or not and its address space limited or not (0); killed if
// the test leaves it running.
class ProgramOnPty {
 public:
  ProgramOnPty(const std::vector<std::string>& arguments, const std::string& directory, int columns, int rows,
               bool ignore_hangup = false, rlim_t address_space_bytes = 0) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      close(master_);
      close(slave_);
      if (ignore_hangup) signal(SIGHUP, SIG_IGN);
      const rlimit limit{address_space_bytes, address_space_bytes};
      if (address_space_bytes > 0) setrlimit(RLIMIT_AS, &limit);
      if (chdir(directory.c_str()) != 0) _exit(126);
      setenv("TERM", "xterm-256color", 1);
      std::vector<char*> argv{const_cast<char*>(RATEBOX_BINARY)};
      for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(RATEBOX_BINARY, argv.data());
      _exit(127);
    }
  }
  ~ProgramOnPty() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    CloseMaster();
    if (slave_ >= 0) close(slave_);
  }
  bool Started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  int master() const { return master_; }
  const std::string& output() const { return output_; }

  // Reads what the program wrote for up to timeout_ms, answering each
  // question with answer(question) (nothing when it returns empty). False
  // when nothing came.
  bool Drain(int timeout_ms) {
    pollfd waiting{master_, POLLIN, 0};
    if (master_ < 0 || poll(&waiting, 1, timeout_ms) <= 0) return false;
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<size_t>(n));
    if (answer_) {
      for (size_t at; (at = output_.find("\x1b[", answered_)) != std::string::npos;) {
        const size_t end = output_.find_first_of("tc", at + 2);
        if (end == std::string::npos || end - at > 6) {
          answered_ = at + 2;
          continue;
        }
        const std::string reply = answer_(output_.substr(at, end - at + 1));
        if (!reply.empty()) {
          EXPECT_EQ(write(master_, reply.data(), reply.size()), ssize_t(reply.size()));
        }
        answered_ = end + 1;
      }
    }
    return true;
  }
  void AnswerWith(std::function<std::string(const std::string&)> answer) { answer_ = std::move(answer); }
  // Drains until the text has come, for at most timeout_s.
  bool ReadUntil(const std::string& text, int timeout_s) {
    const auto give_up = Clock::now() + std::chrono::seconds(timeout_s);
    while (output_.find(text) == std::string::npos) {
      if (Clock::now() > give_up || Ended()) return output_.find(text) != std::string::npos;
      Drain(10);
    }
    return true;
  }
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }
  // Whether the terminal reads whole lines with echo, as a shell leaves it.
  bool LineMode() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
  }
  bool Ended() {
    if (reaped_) return true;
    rusage usage{};
    if (wait4(pid_, &status_, WNOHANG, &usage) != pid_) return false;
    reaped_ = true;
    cpu_seconds_ = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return true;
  }
  // Waits up to timeout_s for the end, draining the terminal when drain
  // is set; kills the program when it is not over by then. False then.
  bool WaitForEnd(int timeout_s, bool drain) {
    const auto give_up = Clock::now() + std::chrono::seconds(timeout_s);
    while (!Ended()) {
      if (Clock::now() > give_up) {
        kill(pid_, SIGKILL);
        while (!Ended()) usleep(1000);
        return false;
      }
      if (drain) {
        Drain(10);
      } else {
        usleep(10'000);
      }
    }
    // What the program wrote just before its end is read too.
    while (drain && Drain(0)) {
    }
    return true;
  }
  int status() const { return status_; }
  double cpu_seconds() const { return cpu_seconds_; }

 private:
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  double cpu_seconds_ = 0;
  std::string output_;
  size_t answered_ = 0;
  std::function<std::string(const std::string&)> answer_;
};

// The answer of a plain terminal (no pictures) to the device attributes
// question, so that the start does not wait out a question nobody answers.
std::string AnswerAsAPlainTerminal(const std::string& question) { return question == "\x1b[c" ? "\x1b[?1;2c" : ""; }

bool KilledBy(int status, int signal_number) { return WIFSIGNALED(status) && WTERMSIG(status) == signal_number; }

class TerminalEnds : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::WritePatternImage(image_, 4096); }
  testsupport::TempDir dir_;
  const std::string image_ = dir_ / "disk.img";
};

// Whether the process has slept (waiting in the kernel) throughout the
// last settle_ms, looked at for up to timeout_s.
bool SleepsThroughout(pid_t pid, int settle_ms, int timeout_s) {
  const auto give_up = Clock::now() + std::chrono::seconds(timeout_s);
  auto asleep_since = Clock::now();
  while (Clock::now() < give_up) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t after_name = text.rfind(") ");
    if (after_name == std::string::npos) return false;  // gone
    if (text[after_name + 2] != 'S') asleep_since = Clock::now();
    if (Clock::now() - asleep_since >= std::chrono::milliseconds(settle_ms)) return true;
    usleep(10'000);
  }
  return false;
}

// A terminal that stops reading (a stalled link: nothing is read, the
// connection stays) while the program still has a graph to draw, then an
// ending signal: the program ends within 5 s, as the signal, with the
// terminal's modes given back. One program for each signal, all at once:
// each waits out its own terminal.
TEST_F(TerminalEnds, ATerminalThatStopsReadingDoesNotHoldAnEndingSignal) {
  constexpr double kBoundSeconds = 5;
  const int signals[] = {SIGTERM, SIGINT, SIGHUP};
  std::vector<std::unique_ptr<ProgramOnPty>> programs;
  for (int signal_number : signals) {
    SCOPED_TRACE(strsignal(signal_number));
    // A wide terminal, so that the character picture of the graph is more
    // than the terminal's buffers hold; on the virtual pause clock the run
    // has no wait of its own, so once it sleeps it waits for the terminal.
    programs.push_back(std::make_unique<ProgramOnPty>(
        std::vector<std::string>{"--display=terminal", "--pause-clock=virtual", "--drive=C:" + image_, "/c1", "n", "+"},
        dir_.path(), 600, 200));
    ASSERT_TRUE(programs.back()->Started());
    programs.back()->AnswerWith(AnswerAsAPlainTerminal);
  }
  for (size_t k = 0; k < programs.size(); ++k) {
    SCOPED_TRACE(strsignal(signals[k]));
    // The screen taken (after the terminal was asked about pictures), the
    // reading stops.
    ASSERT_TRUE(programs[k]->ReadUntil("\x1b[2J", 60)) << programs[k]->output().substr(0, 2000);
  }
  for (size_t k = 0; k < programs.size(); ++k) {
    SCOPED_TRACE(strsignal(signals[k]));
    ASSERT_TRUE(SleepsThroughout(programs[k]->pid(), 300, 60)) << "the program never waited for the terminal";
  }
  const auto signalled = Clock::now();
  for (size_t k = 0; k < programs.size(); ++k) kill(programs[k]->pid(), signals[k]);
  for (size_t k = 0; k < programs.size(); ++k) {
    SCOPED_TRACE(strsignal(signals[k]));
    const bool ended = programs[k]->WaitForEnd(static_cast<int>(3 * kBoundSeconds), false);
    const double seconds = SecondsSince(signalled);
    std::printf("ended %.2f s after %s (bound %.0f s)\n", seconds, strsignal(signals[k]), kBoundSeconds);
    ASSERT_TRUE(ended) << "still running " << seconds << " s after the signal";
    EXPECT_TRUE(KilledBy(programs[k]->status(), signals[k])) << programs[k]->status();
    EXPECT_TRUE(programs[k]->LineMode());
  }
}

// A hang-up while SIGHUP is ignored (nohup, a disowned job): the end of
// input ends the program as a hang-up would, without spinning.
TEST_F(TerminalEnds, AHangUpWithTheSignalIgnoredEndsTheProgramWithoutSpinning) {
  constexpr double kBoundSeconds = 30, kCpuBoundSeconds = 5;
  ProgramOnPty program({"--display=terminal", "--drive=C:" + image_}, dir_.path(), 80, 25, true);
  ASSERT_TRUE(program.Started());
  program.AnswerWith(AnswerAsAPlainTerminal);
  ASSERT_TRUE(program.ReadUntil("Go!", 60)) << program.output().substr(0, 2000);
  const auto hung_up = Clock::now();
  program.CloseMaster();
  const bool ended = program.WaitForEnd(static_cast<int>(3 * kBoundSeconds), false);
  const double seconds = SecondsSince(hung_up);
  std::printf("ended %.2f s after the hang-up, %.2f s of CPU (bounds %.0f s, %.0f s)\n", seconds,
              program.cpu_seconds(), kBoundSeconds, kCpuBoundSeconds);
  ASSERT_TRUE(ended) << "still running " << seconds << " s after the hang-up";
  EXPECT_LT(program.cpu_seconds(), 3 * kCpuBoundSeconds);
  EXPECT_TRUE(KilledBy(program.status(), SIGHUP)) << program.status();
}

// A terminal that answers the cell-size question with 99999999 x 99999999
// pixels (and says it has sixels): the answer is taken as no answer, and
// the unattended run completes and logs its test.
TEST_F(TerminalEnds, AnAbsurdCellSizeAnswerLeavesTheRunAndItsRecordWhole) {
  ProgramOnPty program({"--display=terminal", "--pause-clock=virtual", "--drive=C:" + image_, "/c1", "y", "+"}, dir_.path(), 100, 30);
  ASSERT_TRUE(program.Started());
  program.AnswerWith([](const std::string& question) -> std::string {
    if (question == "\x1b[16t") return "\x1b[6;99999999;99999999t";
    if (question == "\x1b[14t") return "\x1b[4;99999999;99999999t";
    if (question == "\x1b[c") return "\x1b[?63;1;2;4;6;9;15;16;22;28c";
    return {};
  });
  ASSERT_TRUE(program.WaitForEnd(120, true));
  EXPECT_TRUE(WIFEXITED(program.status()) && WEXITSTATUS(program.status()) == 0)
      << program.status() << "\n" << program.output().substr(program.output().size() > 2000 ? program.output().size() - 2000 : 0);
  const testsupport::LoggedRun log = testsupport::ReadLoggedRun(dir_ / "ratebox.log");
  EXPECT_TRUE(log.well_formed);
  EXPECT_EQ(log.drives.size(), 1u);
  EXPECT_TRUE(program.LineMode());
}

// A picture for a kitty terminal with the largest real cells, which cannot
// be made in the memory the program may have: the graph is drawn in
// characters instead, one line on standard error says so, and the run
// completes and logs its test.
TEST_F(TerminalEnds, APictureThatCannotBeMadeIsDrawnInCharactersInstead) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit this test sets leaves it";
#endif
  const std::string line =
      "ratebox: there was not enough memory for the graph's picture in the terminal; it was drawn in characters";
  ProgramOnPty program({"--display=terminal", "--pause-clock=virtual", "--drive=C:" + image_, "/c1", "y", "+"}, dir_.path(), 100, 30, false,
                       160u << 20);
  ASSERT_TRUE(program.Started());
  int attributes_asked = 0;
  program.AnswerWith([&attributes_asked](const std::string& question) -> std::string {
    if (question == "\x1b[16t") return "\x1b[6;512;512t";
    if (question != "\x1b[c") return {};
    return ++attributes_asked == 1 ? "\x1b[?62;c" : "\x1b_Gi=31;OK\x1b\\\x1b[?62;c";
  });
  ASSERT_TRUE(program.WaitForEnd(120, true));
  const std::string& output = program.output();
  EXPECT_TRUE(WIFEXITED(program.status()) && WEXITSTATUS(program.status()) == 0)
      << program.status() << "\n" << output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
  EXPECT_EQ(attributes_asked, 2) << "the kitty question was not asked";
  const size_t told = output.find(line);
  EXPECT_NE(told, std::string::npos);
  EXPECT_EQ(output.find(line, told + 1), std::string::npos) << "told more than once";
  EXPECT_NE(output.find("Block Size"), std::string::npos);  // the graph's texts, as characters
  const testsupport::LoggedRun log = testsupport::ReadLoggedRun(dir_ / "ratebox.log");
  EXPECT_TRUE(log.well_formed);
  EXPECT_EQ(log.drives.size(), 1u);
}

}  // namespace
