#include "host/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/files.h"
#include "host/link_rule.h"
#include "host/write_check.h"

namespace host::output_file {

namespace files = host::files;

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
  return path == kStandardOutput ? std::string() : files::WhyNotWritable(path);
}

std::string Append(const std::string& path, const std::string& bytes) {
  if (path == kStandardOutput) {
    const int error = WriteAll(STDOUT_FILENO, bytes);
    return error == 0 ? "" : std::strerror(error);
  }
  // A link another user planted in a shared folder is not followed; the
  // name reached is opened without following a link and must still be the
  // file that was looked at.
  const files::LinkResolution target = files::ResolveLinks(path);
  if (target.Refused()) return target.refusal;
  // Opened without waiting, and written only when it is still a plain file.
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK;
  int fd = files::OpenResolved(target.path, kFlags, 0);
  if (fd < 0 && errno == ENOENT) {
    // Made here: its name is made to last before the first line is counted on.
    fd = files::OpenResolved(target.path, kFlags | O_CREAT | O_EXCL, 0644);
    if (fd < 0 && errno == EEXIST) fd = files::OpenResolved(target.path, kFlags, 0);
    else if (fd >= 0 && files::SyncFolder(FolderOf(target.path)) != files::kOk) {
      const int error = errno;
      ::close(fd);
      return std::strerror(error);
    }
  }
  if (fd < 0) {
    if (errno == ENXIO) return "it is a pipe with no reader";
    if (errno == EXDEV) return "another file took its name while it was opened";
    if (errno == ELOOP) return "it has become a link";
    return std::strerror(errno);
  }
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
