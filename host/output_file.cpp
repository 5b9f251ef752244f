#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host::output_file {

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes all of bytes; 0 or the errno.
int WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

std::string TargetProblem(const std::string& path) {
  if (path == kStandardOutput) return "";
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return path + " is a folder";
    // A pipe nobody reads, or a device, could hold the run up for ever.
    if (!S_ISREG(st.st_mode)) return path + " is not a plain file (a pipe or a device); name a file, or - for standard output";
    if (::access(path.c_str(), W_OK) != 0) return "cannot write " + path + ": " + std::strerror(errno);
    return "";
  }
  const std::string folder = FolderOf(path);
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return "cannot create " + path + ": the folder " + folder + " does not exist";
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return "cannot create " + path + " in " + folder + ": " + std::strerror(errno);
  return "";
}

std::string Append(const std::string& path, const std::string& bytes) {
  if (path == kStandardOutput) {
    const int error = WriteAll(STDOUT_FILENO, bytes);
    return error == 0 ? "" : std::strerror(error);
  }
  // Opened without waiting, and written only when it is still a plain file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return errno == ENXIO ? "it is a pipe with no reader" : std::strerror(errno);
  struct stat st{};
  const bool sized = ::fstat(fd, &st) == 0;
  if (!sized || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return "it is no longer a plain file";
  }
  int error = WriteAll(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (error != 0 && sized) {
    // A full disk: the lines already there stay, and nothing half-written;
    // the write's own failure is the one to tell.
    [[maybe_unused]] const int cut = ::ftruncate(fd, st.st_size);
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  return error == 0 ? "" : std::strerror(error);
}

}  // namespace host::output_file
