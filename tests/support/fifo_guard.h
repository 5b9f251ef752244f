#pragma once
// A named pipe for tests of what the program does when given one, with a
// safety net: should an open of it wait for a writer, the guard opens the
// other end after a while, so that a test fails (held_up()) instead of
// hanging.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace testsupport {

class FifoGuard {
 public:
  explicit FifoGuard(const std::string& path) : path_(path) {
    made_ = ::mkfifo(path.c_str(), 0644) == 0;
    watcher_ = std::thread([this] {
      constexpr auto kPatience = std::chrono::seconds(20);
      const auto start = std::chrono::steady_clock::now();
      while (!done_ && std::chrono::steady_clock::now() - start < kPatience)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      // Open both ends at once while the test still runs: a reader or a
      // writer waiting on the pipe goes on.
      while (!done_) {
        held_up_ = true;
        const int fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK);
        if (fd >= 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          ::close(fd);
        }
      }
    });
  }
  ~FifoGuard() {
    done_ = true;
    watcher_.join();
    ::unlink(path_.c_str());
  }
  FifoGuard(const FifoGuard&) = delete;
  FifoGuard& operator=(const FifoGuard&) = delete;
  bool made() const { return made_; }
  bool held_up() const { return held_up_; }

 private:
  std::string path_;
  bool made_ = false;
  std::atomic<bool> done_{false};
  std::atomic<bool> held_up_{false};
  std::thread watcher_;
};

}  // namespace testsupport
