// The progress line of a real run, read off a headless run's standard error
// on a pseudo-terminal as it comes: it names the drive while calibrating,
// and every time-left figure is near the time the run really had left, also
// after the run was stopped (as Ctrl-Z stops it) and continued. The pauses
// run on the real clock, since timing is the point.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

using Clock = std::chrono::steady_clock;

struct ShownLine {
  double at_s = 0;   // since the start
  std::string text;
};

// A stop of the run: stop_at_s after the start it is stopped for stop_s.
struct Stop {
  double stop_at_s = 0;
  double stop_s = 0;
  double stopped_at_s = -1;   // when it was stopped; -1 while it was not
};

// Runs ratebox with standard error on a new pseudo-terminal and gives the
// status lines it wrote there, each with the time it came; the line that
// clears the status (the measurement's end) comes with an empty text.
std::vector<ShownLine> StatusLinesOf(const std::vector<std::string>& arguments, const std::string& directory,
                                     Stop& stop, int& exit_code) {
  std::vector<ShownLine> lines;
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return lines;
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(slave, 2);
    close(master);
    if (chdir(directory.c_str()) != 0) _exit(126);
    std::vector<char*> argv{const_cast<char*>(RATEBOX_BINARY)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(RATEBOX_BINARY, argv.data());
    _exit(127);
  }
  close(slave);
  std::string pending;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 100) < 0) break;
    double at_s = std::chrono::duration<double>(Clock::now() - start).count();
    if (stop.stopped_at_s < 0 && at_s >= stop.stop_at_s) {
      kill(pid, SIGSTOP);   // as Ctrl-Z stops it, and never discarded
      stop.stopped_at_s = at_s;
      usleep(200000);   // what it wrote before it stopped is read as before
      while (poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN)) {
        char early[4096];
        const ssize_t got = read(master, early, sizeof early);
        if (got <= 0) break;
        pending.append(early, static_cast<size_t>(got));
      }
      usleep(static_cast<useconds_t>((stop.stop_s - 0.2) * 1e6));
      kill(pid, SIGCONT);
    }
    if (!(fd.revents & (POLLIN | POLLHUP))) continue;
    char buffer[4096];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;   // the child has closed its side
    pending.append(buffer, static_cast<size_t>(got));
    if (stop.stopped_at_s >= 0 && at_s < stop.stopped_at_s + stop.stop_s) at_s = stop.stopped_at_s;
    // Each status line is "\r", its text, then the clearing of the rest.
    for (size_t end; (end = pending.find("\x1b[K")) != std::string::npos;) {
      const size_t begin = pending.rfind('\r', end);
      lines.push_back({at_s, begin == std::string::npos ? "" : pending.substr(begin + 1, end - begin - 1)});
      pending.erase(0, end + 3);
    }
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return lines;
}

TEST(ProgressEndToEnd, AFivePassRunNamesItsDriveWhileCalibratingAndEveryTimeLeftIsNearTheTruth) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "disk.img", 50000);
  int exit_code = -1;
  // Stopped for 5 s in the measurement: the figures before did not know of
  // it, those after must not count it.
  Stop stop{14.0, 5.0};
  const std::vector<ShownLine> lines = StatusLinesOf(
      {"--display=headless", "--pause-clock=real", "--drive=C:" + (dir / "disk.img"), "--passes=5", "/c5", "+"},
      dir.path(), stop, exit_code);
  EXPECT_EQ(exit_code, 0);

  size_t end = 0;
  while (end < lines.size() && !lines[end].text.empty()) ++end;
  ASSERT_LT(end, lines.size()) << "the status line is cleared at the measurement's end";
  const double end_s = lines[end].at_s;

  const std::regex figure(R"(^Ratebox C: (calibrating, (peak rate )?pass [1-5] of 5|block size \d+ of 127), (\d+):(\d\d) left$)");
  int calibrating = 0, measuring = 0;
  for (size_t k = 0; k < end; ++k) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[k].text, match, figure)) << lines[k].text;
    (match[1].str().rfind("calibrating", 0) == 0 ? calibrating : measuring) += 1;
    const double shown_s = std::stoi(match[3].str()) * 60 + std::stoi(match[4].str());
    const bool before_stop = lines[k].at_s <= stop.stopped_at_s;
    const double left_s = end_s - lines[k].at_s - (before_stop ? stop.stop_s : 0.0);
    EXPECT_LE(std::abs(shown_s - left_s), 0.25 * left_s + 3.0)
        << lines[k].text << " at " << lines[k].at_s << " s, " << left_s << " s really left";
  }
  EXPECT_GT(calibrating, 3) << "the title is there from the calibration's start";
  EXPECT_GT(measuring, 3);
  ASSERT_GE(stop.stopped_at_s, 0.0);
  EXPECT_LT(stop.stopped_at_s, end_s) << "the stop came before the end";
}

}  // namespace
