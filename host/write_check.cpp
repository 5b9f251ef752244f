#include "host/write_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/files.h"

namespace host::files {

int CheckFolderTakesFiles(const std::string& folder) {
  const std::string name = folder.empty() ? "." : MatchName(folder);
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return errno == ENOENT ? kPathNotFound : DosErrorFromErrno(errno);
  if (!S_ISDIR(st.st_mode)) return kPathNotFound;
  return ::access(name.c_str(), W_OK | X_OK) == 0 ? kOk : DosErrorFromErrno(errno);
}

int CheckAppendable(const std::string& path) {
  const std::string name = MatchName(path);
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    if (errno != ENOENT) return DosErrorFromErrno(errno);
    const size_t slash = name.rfind('/');
    return CheckFolderTakesFiles(slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash));
  }
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  // Opened without O_CREAT or O_TRUNC: the file is not touched.
  const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno);
  ::close(fd);
  return kOk;
}

}  // namespace host::files
