#pragma once
// Runs a piece of the program in a child process under a limit the test
// process itself must not live under (a file-size limit, say), or so that
// it can be killed part-way: the child's exit code, or 128 + its signal.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testsupport {

inline int RunInChild(const std::function<int()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) _exit(work());
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Files written by the child stop growing at limit_bytes: the write that
// would cross it fails with EFBIG, as on a quota or a small file system.
inline int RunWithFileSizeLimit(rlim_t limit_bytes, const std::function<int()>& work) {
  return RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{limit_bytes, limit_bytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return work();
  });
}

}  // namespace testsupport
