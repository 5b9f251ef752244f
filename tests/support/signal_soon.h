#pragma once
// A signal sent to this process from another thread (which blocks it, so
// that the main thread takes it) after a short delay, while the main
// thread waits, writes or is stuck.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace testsupport {

inline void SendSignalSoon(int signal_number, int delay_ms = 100) {
  std::thread([signal_number, delay_ms] {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    kill(getpid(), signal_number);
  }).detach();
}

}  // namespace testsupport
