// The terminal front-end on a pseudo-terminal, to watch its modes around a
// stop (Ctrl-Z) and a continue, with a hang-up ignored as nohup does, and
// as an ending signal cuts a pause short.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

class PtyChild {
 public:
  // Starts the test binary's terminal child in the mode on a new 80 x 25
  // pseudo-terminal, in a process group of its own.
  PtyChild(const std::string& mode, bool ignore_hangup = false) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
    const std::string binary = "/proc/" + std::to_string(::getpid()) + "/exe";
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      close(master_);
      if (ignore_hangup) signal(SIGHUP, SIG_IGN);
      setenv("RATEBOX_TERMINAL_CHILD", mode.c_str(), 1);
      execl(binary.c_str(), binary.c_str(), "--gtest_also_run_disabled_tests",
            "--gtest_filter=TerminalChild.DISABLED_Run", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PtyChild() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
  }
  bool Started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Reads what the child wrote until the text has come (or a minute, so
  // that a broken child fails the test instead of hanging it).
  bool ReadUntil(const std::string& text) {
    return DrainUntil([&] {
      const size_t at = output_.find(text, seen_);
      if (at == std::string::npos) return false;
      seen_ = at + text.size();
      return true;
    });
  }
  template <typename Condition>
  bool DrainUntil(Condition holds) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!holds()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      Drain(10);
    }
    return true;
  }
  void Drain(int timeout_ms) {
    pollfd waiting{master_, POLLIN, 0};
    if (poll(&waiting, 1, timeout_ms) > 0) {
      char buffer[4096];
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) output_.append(buffer, static_cast<size_t>(n));
    }
  }
  void Type(const std::string& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

  // Whether the terminal reads whole lines with echo, as a shell leaves it.
  bool LineMode() const {
    termios modes{};
    tcgetattr(slave_, &modes);
    return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
  }
  bool WaitForLineMode(bool wanted) {
    return DrainUntil([&] { return LineMode() == wanted; });
  }
  int WaitStatus(int options) {
    int status = 0;
    if (!DrainUntil([&] { return waitpid(pid_, &status, options | WNOHANG) == pid_; })) return -1;
    if (!WIFSTOPPED(status)) reaped_ = true;
    return status;
  }
  std::string OutputSinceLastRead() const { return output_.substr(seen_); }

 private:
  int master_ = -1, slave_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string output_;
  size_t seen_ = 0;
};

TEST(TerminalPty, StopGivesTheTerminalBackAndContinueTakesItAgain) {
  PtyChild child("wait");
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(child.ReadUntil("child: wait"));
  EXPECT_FALSE(child.LineMode());

  kill(child.pid(), SIGTSTP);
  const int stopped = child.WaitStatus(WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(stopped));
  EXPECT_TRUE(child.LineMode());
  EXPECT_TRUE(child.ReadUntil("\x1b[?25h"));  // cursor shown for the shell

  kill(child.pid(), SIGCONT);
  EXPECT_TRUE(child.WaitForLineMode(false));
  // The screen is drawn whole again (the shell may have written on it).
  EXPECT_TRUE(child.ReadUntil("\x1b[2J"));
  EXPECT_TRUE(child.ReadUntil("child: wait"));

  child.Type("q");
  const int status = child.WaitStatus(0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(child.LineMode());
}

TEST(TerminalPty, HangupIgnoredAtTheStartStaysIgnored) {
  PtyChild child("echo", true);
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(child.ReadUntil("child: echo"));
  kill(child.pid(), SIGHUP);
  // The child takes a pending signal before it gets back from reading the
  // key; that it still shows the key proves the hang-up was ignored.
  child.Type("a");
  EXPECT_TRUE(child.ReadUntil("keys:")) << "ended by an ignored hang-up";  // the key's echo
  EXPECT_EQ(waitpid(child.pid(), nullptr, WNOHANG), 0) << "ended by an ignored hang-up";
  kill(child.pid(), SIGTERM);
  const int status = child.WaitStatus(0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(child.LineMode());
}

// SIGTERM during a pause ten minutes long ends the program soon after,
// with the shutdown chain run outside the handler and the terminal back.
TEST(TerminalPty, TermDuringAPauseEndsItThroughTheShutdownChain) {
  const std::string mark = (std::filesystem::temp_directory_path() /
                            ("ratebox_chain_mark_" + std::to_string(::getpid()))).string();
  std::filesystem::remove(mark);
  setenv("RATEBOX_CHAIN_MARK", mark.c_str(), 1);
  PtyChild child("pause");
  unsetenv("RATEBOX_CHAIN_MARK");
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(child.ReadUntil("child: pause"));
  EXPECT_FALSE(child.LineMode());
  kill(child.pid(), SIGTERM);
  const int status = child.WaitStatus(0);
  ASSERT_NE(status, -1) << "the pause went on";
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(child.LineMode());
  std::string said;
  std::getline(std::ifstream(mark), said);
  EXPECT_EQ(said, "in the program's flow");
  std::filesystem::remove(mark);
}

}  // namespace
