/*
 * Reads a whole key script from a named file into a string and reports failure as a sentence, an
 * empty one meaning success. One problem text steers the work: once it is set no more is read, and
 * the descriptor is still closed before the return.
 */
#include "host/key_script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

namespace {
constexpr size_t kMaxKeyScriptBytes = size_t(1) << 20;
}  // namespace

std::string ReadKeyScriptFile(const std::string& path, std::string& keys) {
  // O_NONBLOCK lets the open of a pipe return at once, so that the type check below is reached.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "cannot read the key script file " + path + ": " + std::strerror(errno);
  struct stat st {};
  std::string problem;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    problem = "the key script file " + path + " is not a plain file (a pipe, a device or a folder)";
  else if (size_t(st.st_size) > kMaxKeyScriptBytes)
    problem = "the key script file " + path + " is more than 1 MiB";
  keys.clear();
  char buffer[65536];
  while (problem.empty()) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) problem = "cannot read the key script file " + path + ": " + std::strerror(errno);
    if (got <= 0) break;
    keys.append(buffer, size_t(got));
    // Counted again here, as the file may have grown since fstat.
    if (keys.size() > kMaxKeyScriptBytes) problem = "the key script file " + path + " is more than 1 MiB";
  }
  ::close(fd);
  if (!problem.empty()) return problem;
  // A script file's final line end is not a key.
  while (!keys.empty() && (keys.back() == '\n' || keys.back() == '\r')) keys.pop_back();
  return "";
}

}  // namespace host
