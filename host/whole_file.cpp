// New files that take their name only when whole. On Linux the file is
// made unnamed (O_TMPFILE) in the target's folder and linked in when done;
// where the file system cannot make unnamed files, it is created with
// O_EXCL|O_NOFOLLOW under a random work name, so that no planted name or
// link is ever opened. A rename() puts it over an existing file in one step.
// Every link or rename that gives a file its name is followed by the
// folder's own flush, so that after a power cut the name stands with the
// bytes behind it, or the earlier file does.
#include "host/whole_file.h"

#include "host/link_rule.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host::files {

namespace {

constexpr char kWorkPrefix[] = "~RB";       // then kRandomLetters letters
constexpr char kWorkExtension[] = ".$$$";
constexpr size_t kRandomLetters = 5;
constexpr int kNameTries = 16;

std::string InFolder(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : (folder.back() == '/' ? folder + name : folder + "/" + name);
}

// Reads count bytes through read, past interruptions; false when it cannot.
template <typename Read>
bool ReadAll(unsigned char* bytes, size_t count, Read read) {
  size_t got = 0;
  while (got < count) {
    const ssize_t n = read(bytes + got, count - got);
    if (n > 0) got += static_cast<size_t>(n);
    else if (n < 0 && errno == EINTR) continue;
    else return false;
  }
  return true;
}

// Bytes of the system's random source: getrandom, or /dev/urandom where the
// kernel has no getrandom. Never a generator seeded from what another
// process could know (the time, the process id). False, errno set, when
// neither gives them.
bool SystemRandomBytes(unsigned char* bytes, size_t count) {
  if (ReadAll(bytes, count, [](unsigned char* at, size_t left) { return getrandom(at, left, 0); })) return true;
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool read = ReadAll(bytes, count, [fd](unsigned char* at, size_t left) { return ::read(fd, at, left); });
  const int read_errno = errno;
  ::close(fd);
  errno = read ? 0 : read_errno;
  return read;
}

// An 8.3 work name no other process can know before it exists; empty, with
// errno set, when the system gives no random bytes.
std::string RandomWorkName() {
  constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned char random[kRandomLetters] = {};
  if (!SystemRandomBytes(random, sizeof random)) return "";
  std::string name = kWorkPrefix;
  for (unsigned char value : random) name += kLetters[value % (sizeof kLetters - 1)];
  return name + kWorkExtension;
}

// A fresh name of the folder with the file's bytes behind it: the unnamed
// file linked in, or the work name it already has.
int NameTheFile(NewFile& file, const std::string& folder) {
  if (!file.work_path.empty()) return kOk;
  const std::string fd_path = "/proc/self/fd/" + std::to_string(file.file.fd);
  for (int tries = 0; tries < kNameTries; ++tries) {
    const std::string work_name = RandomWorkName();
    if (work_name.empty()) return DosErrorFromErrno(errno);
    const std::string work_path = InFolder(folder, work_name);
    if (::linkat(AT_FDCWD, fd_path.c_str(), AT_FDCWD, work_path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      file.work_path = work_path;
      return kOk;
    }
    if (errno != EEXIST) return DosErrorFromErrno(errno);
  }
  return kAccessDenied;
}

// Whether the link failed because the file system has no hard links.
bool NoHardLinks(int errno_value) {
  return errno_value == EPERM || errno_value == EOPNOTSUPP || errno_value == ENOSYS || errno_value == EMLINK;
}

// Where there are no hard links: the name made exclusively (so that a name
// taken meanwhile is never written over), locked at once, then filled with
// the work file's bytes and flushed. A log appender waits for that lock and
// finds the whole file. The bytes are read through a descriptor of their
// own: some FUSE file systems answer a read on the writing one with what
// the disk held before. A failure erases the name again.
int CopyToFreeName(const std::string& work_path, const std::string& path) {
  File from;
  if (const int opened = Open(work_path, OpenMode::Read, from); opened != kOk) return opened;
  const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_RDWR | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int error = errno;
    Close(from);
    errno = error;
    return DosErrorFromErrno(error);
  }
  File to{fd, path};
  int result = LockExclusive(to);
  char buffer[65536];
  while (result == kOk) {
    size_t got = 0;
    result = ReadBytes(from, buffer, sizeof buffer, got);
    if (result != kOk || got == 0) break;
    result = WriteBytes(to, buffer, got);
  }
  if (result == kOk) result = Sync(to);
  const int error = errno;
  if (result != kOk) ::unlink(path.c_str());
  Close(to);
  Close(from);
  errno = error;
  return result;
}

// The existing file's permissions go to the one that replaces it.
void KeepMode(int fd, const std::string& path) {
  struct stat old {};
  if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
}

}  // namespace

std::string WholeFileResult::Reason() const { return refusal.empty() ? std::strerror(errno_value) : refusal; }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsWorkFileName(const std::string& name) {
  const size_t prefix = sizeof kWorkPrefix - 1, extension = sizeof kWorkExtension - 1;
  if (name.size() != prefix + kRandomLetters + extension) return false;
  for (size_t i = 0; i < prefix; ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != kWorkPrefix[i]) return false;
  }
  return name.compare(name.size() - extension, extension, kWorkExtension) == 0;
}

void ClearStaleWorkFiles(const std::string& folder) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = ::readdir(dir)) {
    if (!IsWorkFileName(entry->d_name)) continue;
    const std::string path = InFolder(folder, entry->d_name);
    struct stat named {};
    if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    // A lock that can be taken has no live holder: its creator is gone.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && opened.st_ino == named.st_ino &&
        opened.st_dev == named.st_dev)
      ::unlink(path.c_str());
    ::close(fd);
  }
  ::closedir(dir);
}

int CreateNewFile(const std::string& folder, NewFile& file) {
  file = NewFile{};
  ClearStaleWorkFiles(folder);
  const std::string where = folder.empty() ? "." : folder;
  int fd = ::open(where.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    for (int tries = 0; tries < kNameTries && fd < 0; ++tries) {
      const std::string work_name = RandomWorkName();
      if (work_name.empty()) break;
      file.work_path = InFolder(folder, work_name);
      fd = ::open(file.work_path.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_RDWR | O_CLOEXEC, 0644);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) file.work_path.clear();
  }
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return kPathNotFound;
    return DosErrorFromErrno(errno);
  }
  ::flock(fd, LOCK_EX | LOCK_NB);
  file.file.fd = fd;
  file.file.path = file.work_path;
  return kOk;
}

int PlaceNewFile(NewFile& file, const std::string& path, Placement placement) {
  int result = Sync(file.file);
  if (result == kOk && placement == Placement::OnlyIfFree) {
    // A name that exists in any case of letters is taken.
    if (Exists(path)) {
      errno = EEXIST;
      result = kAccessDenied;
    } else if (file.work_path.empty()) {
      const std::string fd_path = "/proc/self/fd/" + std::to_string(file.file.fd);
      if (::linkat(AT_FDCWD, fd_path.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0)
        result = DosErrorFromErrno(errno);
    } else if (::link(file.work_path.c_str(), path.c_str()) != 0) {
      result = NoHardLinks(errno) ? CopyToFreeName(file.work_path, path) : DosErrorFromErrno(errno);
    }
  } else if (result == kOk) {
    KeepMode(file.file.fd, path);
    result = NameTheFile(file, FolderOf(path));
    if (result == kOk && ::rename(file.work_path.c_str(), path.c_str()) != 0) result = DosErrorFromErrno(errno);
    if (result == kOk) file.work_path.clear();   // the name is the target's now
  }
  if (result == kOk) result = SyncFolder(FolderOf(path));
  if (result != kOk) file.errno_value = errno;
  DiscardNewFile(file);
  return result;
}

std::string ReplaceRefusal(const std::string& path, const std::string& shown_name) {
  struct stat named {}, folder {};
  const std::string where = FolderOf(path).empty() ? "." : FolderOf(path);
  if (::lstat(path.c_str(), &named) != 0 || ::stat(where.c_str(), &folder) != 0) return {};
  const uid_t user = ::geteuid();
  if ((folder.st_mode & S_ISVTX) == 0 || user == 0 || named.st_uid == user || folder.st_uid == user) return {};
  return shown_name + " belongs to another user in a shared folder: it cannot be replaced; choose another name or folder";
}

void DiscardNewFile(NewFile& file) {
  if (!file.work_path.empty()) ::unlink(file.work_path.c_str());
  file.work_path.clear();
  Close(file.file);
}

WholeFileResult WriteWholeFile(const std::string& path, const std::string& bytes) {
  const LinkResolution resolved = ResolveLinks(MatchName(path));
  if (resolved.Refused()) return {WholeFileStep::Create, EPERM, kAccessDenied, resolved.refusal};
  const std::string& target = resolved.path;
  NewFile file;
  int error_number = 0;
  auto failed = [&](WholeFileStep step, int dos_code) {
    return WholeFileResult{step, error_number != 0 ? error_number : EIO, dos_code, {}};
  };
  int result = CreateNewFile(FolderOf(target), file);
  if (result != kOk) {
    error_number = errno;
    return failed(WholeFileStep::Create, result);
  }
  result = WriteBytes(file.file, bytes.data(), bytes.size());
  if (result != kOk) {
    error_number = errno;
    DiscardNewFile(file);
    return failed(WholeFileStep::Write, result);
  }
  result = PlaceNewFile(file, target, Placement::Replace);
  if (result != kOk) {
    error_number = file.errno_value;
    WholeFileResult failure = failed(WholeFileStep::Place, result);
    if (error_number == EPERM || error_number == EACCES) failure.refusal = ReplaceRefusal(target, path);
    return failure;
  }
  return {};
}

}  // namespace host::files
