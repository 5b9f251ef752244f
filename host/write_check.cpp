#include "host/write_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/files.h"
#include "host/link_rule.h"
#include "host/whole_file.h"

namespace host::files {

namespace {

std::string LastPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool OnlyDots(const std::string& name) { return !name.empty() && name.find_first_not_of('.') == std::string::npos; }

// Why no new file named name could be made in folder; empty when one could.
std::string WhyFolderTakesNoFile(const std::string& path, const std::string& folder, const std::string& name) {
  const std::string cannot = "cannot create " + path + ": ";
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    if (errno == ENOTDIR) return cannot + "a part of " + folder + " is a file, not a folder";
    return cannot + (errno == ENOENT ? "the folder " + folder + " does not exist" : std::strerror(errno));
  }
  if (!S_ISDIR(st.st_mode)) return cannot + folder + " is a file, not a folder";
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (longest > 0 && name.size() > size_t(longest))
    return cannot + "the name is longer than its folder's file system takes (" + std::to_string(longest) +
           " bytes at most)";
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    return "cannot create " + path + " in " + folder + ": " + std::strerror(errno);
  return {};
}

}  // namespace

std::string WhyNotWritable(const std::string& given) {
  if (given.empty()) return "no file is named";
  const std::string name = LastPart(given);
  if (name.empty() || OnlyDots(name)) return given + " names a folder, not a file: name a file";
  const LinkResolution resolved = ResolveLinks(MatchName(given));
  if (resolved.Refused()) return resolved.refusal;
  const std::string& path = resolved.path;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return given + " is a folder";
    // A pipe nobody reads, or a device, could hold the run up for ever.
    if (!S_ISREG(st.st_mode)) return given + " is not a plain file (a pipe or a device); name a file";
    if (::access(path.c_str(), W_OK) != 0) return "cannot write " + given + ": " + std::strerror(errno);
    return {};
  }
  if (errno != ENOENT && errno != ENAMETOOLONG && errno != ENOTDIR)
    return "cannot write " + given + ": " + std::strerror(errno);
  const std::string folder = FolderOf(path);
  return WhyFolderTakesNoFile(given, folder.empty() ? "." : folder, LastPart(path));
}

int CheckFolderTakesFiles(const std::string& folder) {
  const std::string name = folder.empty() ? "." : MatchName(folder);
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return errno == ENOENT ? kPathNotFound : DosErrorFromErrno(errno);
  if (!S_ISDIR(st.st_mode)) return kPathNotFound;
  return ::access(name.c_str(), W_OK | X_OK) == 0 ? kOk : DosErrorFromErrno(errno);
}

int CheckAppendable(const std::string& given) {
  const LinkResolution resolved = ResolveLinks(MatchName(given));
  if (resolved.Refused()) return kAccessDenied;
  const std::string& name = resolved.path;
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) {
    if (errno != ENOENT) return errno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(errno);
    const int code = CheckFolderTakesFiles(FolderOf(name));
    if (code != kOk) return code;
    // A name its folder's file system cannot hold.
    const long longest = ::pathconf(FolderOf(name).c_str(), _PC_NAME_MAX);
    return longest > 0 && LastPart(name).size() > size_t(longest) ? kPathNotFound : kOk;
  }
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  // Opened without O_CREAT or O_TRUNC: the file is not touched.
  const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENXIO ? kNotARegularFile : DosErrorFromErrno(errno);
  ::close(fd);
  return kOk;
}

}  // namespace host::files
