// Files with DOS error codes and names matched without regard to case.
#include "host/files.h"

#include "host/link_rule.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <climits>
#include <cstring>
#include <filesystem>
#include <cstdio>

namespace host::files {

namespace {
// The cast matters: std::tolower is undefined for a negative char, which bytes above 127 can be.
// Each byte is converted by itself.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The entry of directory whose name equals name without regard to case;
// an exact match wins.
std::string MatchInDirectory(const std::string& directory, const std::string& name) {
  struct stat st {};
  const std::string exact = directory.empty() ? name : directory + "/" + name;
  // lstat finds a link even when its target is missing, so such a name is an exact match too. It
  // also spares the directory scan in the usual case.
  if (lstat(exact.c_str(), &st) == 0) return name;
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  // The name goes back unchanged, which leaves it to the caller's own file call to report the
  // error.
  if (dir == nullptr) return name;
  std::string found = name;
  const std::string wanted = Lower(name);
  // If several entries differ only in case, the first that readdir gives wins, and that order is
  // the file system's.
  while (dirent* entry = readdir(dir)) {
    if (Lower(entry->d_name) == wanted) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}
}  // namespace

// An errno not listed becomes kAccessDenied, so a failure never turns into kOk.
int DosErrorFromErrno(int errno_value) {
  switch (errno_value) {
    case 0: return kOk;
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kPathNotFound;
    case EMFILE: case ENFILE: return kTooManyOpenFiles;
    case EACCES: case EPERM: case EROFS: case EEXIST: case EISDIR: case EBUSY: return kAccessDenied;
    case ENOSPC: case EDQUOT: case EFBIG: return kDiskFull;
    case EIO: return kWriteFault;
    default: return kAccessDenied;
  }
}

// Each part is looked up in the folder already matched before it: for DATA/Log.txt, data is found
// first and Log.txt is then sought inside data. A part without a match stays as written, so the
// result also serves for files about to be created.
std::string MatchName(const std::string& path) {
  if (path.empty()) return path;
  std::string result = path.front() == '/' ? "/" : "";
  size_t at = path.front() == '/' ? 1 : 0;
  std::string directory = result;
  // at may equal the length after a trailing slash; that gives an empty part, and the next step
  // ends the loop.
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    const std::string part = path.substr(at, slash - at);
    if (!part.empty()) {
      const std::string matched = (part == "." || part == "..") ? part : MatchInDirectory(directory, part);
      if (!result.empty() && result.back() != '/') result += "/";
      result += matched;
      directory = result;
    }
    at = slash + 1;
  }
  // Empty parts are skipped above, so the trailing slash has to be put back. A lone "/" already
  // has its own.
  if (path.size() > 1 && path.back() == '/') result += "/";
  return result;
}

// stat follows links, so a link whose target is missing does not exist here, though IsLink still
// reports it.
bool Exists(const std::string& path) {
  struct stat st {};
  return stat(MatchName(path).c_str(), &st) == 0;
}

bool IsLink(const std::string& path) {
  struct stat st {};
  return lstat(MatchName(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string RealPath(const std::string& path) { return ResolveLinks(MatchName(path)).path; }

std::string LinkRefusal(const std::string& path) { return ResolveLinks(MatchName(path)).refusal; }

// Device and inode together identify a file, so two hard links count as the same one. False if
// either name cannot be looked at.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return stat(MatchName(a).c_str(), &first) == 0 && stat(MatchName(b).c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(MatchName(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// On failure the caller's File is left untouched and no descriptor stays open. The checks after
// the open are made on the descriptor, so they concern the file really held.
int Open(const std::string& path, OpenMode mode, File& file) {
  const std::string name = MatchName(path);
  // Opened without waiting, so that a pipe or a device given by mistake
  // is refused instead of holding the program up; plain files then read
  // and write as usual.
  // A file is written only under its own name, never through a link that
  // stands where it was.
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::ReadWrite: flags |= O_RDWR | O_NOFOLLOW; break;
    // No O_TRUNC here, because it would empty the file before the checks below have passed.
    case OpenMode::CreateTruncate: flags |= O_WRONLY | O_CREAT | O_NOFOLLOW; break;
    case OpenMode::Append: flags |= O_WRONLY | O_APPEND | O_NOFOLLOW; break;
  }
  const int fd = ::open(name.c_str(), flags, 0644);
  if (fd < 0) {
    // A pipe with no reader refuses a writer.
    if (errno == ENXIO) return kNotARegularFile;
    // A missing directory on the way is "path not found", as DOS says it.
    if (errno == ENOENT) {
      // For logs/a.txt the folder logs is tested. A bare name or one directly under the root has
      // no folder to miss and stays "file not found".
      const size_t slash = name.rfind('/');
      if (slash != std::string::npos && slash > 0 && !IsDirectory(name.substr(0, slash))) return kPathNotFound;
    }
    return DosErrorFromErrno(errno);
  }
  struct stat st {}, named {};
  int refused = fstat(fd, &st) != 0 ? DosErrorFromErrno(errno)
                : S_ISDIR(st.st_mode) ? kAccessDenied
                : !S_ISREG(st.st_mode) ? kNotARegularFile
                                        : kOk;
  // A file opened for writing must be the one the name holds now: another
  // file put under the name between the look and the open is refused.
  if (refused == kOk && mode != OpenMode::Read &&
      (::lstat(name.c_str(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino))
    refused = kAccessDenied;
  // A refused file gives -1 here, which skips the steps below that would change it.
  const int status = refused == kOk ? fcntl(fd, F_GETFL) : -1;
  // Emptied only once it is known to be a plain file.
  const bool ready = status >= 0 && fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == 0 &&
                     (mode != OpenMode::CreateTruncate || ::ftruncate(fd, 0) == 0);
  if (!ready) {
    // Worked out before the close, which could overwrite errno. An earlier refusal comes first,
    // since errno then need not belong to it.
    const int code = refused != kOk ? refused : DosErrorFromErrno(errno);
    ::close(fd);
    return code;
  }
  file.fd = fd;
  // The name as matched on disk, which may differ in case from the one asked for.
  file.path = name;
  return kOk;
}

// One read may return less than asked, so it goes on until the buffer is full or the file ends.
// kOk with got below bytes therefore means the end of the file; after an error, got still counts
// what arrived.
int ReadBytes(File& file, void* buffer, size_t bytes, size_t& got) {
  got = 0;
  while (got < bytes) {
    const ssize_t n = ::read(file.fd, static_cast<char*>(buffer) + got, bytes - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return kReadFault;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return kOk;
}

// A short write goes on from where it stopped. On an error part of the data may already be in the
// file, and the amount is not reported.
int WriteBytes(File& file, const void* buffer, size_t bytes) {
  size_t done = 0;
  while (done < bytes) {
    const ssize_t n = ::write(file.fd, static_cast<const char*>(buffer) + done, bytes - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosErrorFromErrno(errno);
    }
    done += static_cast<size_t>(n);
  }
  return kOk;
}

int Seek(File& file, int64_t offset) {
  return ::lseek(file.fd, offset, SEEK_SET) < 0 ? DosErrorFromErrno(errno) : kOk;
}

// -1 when the size cannot be had, which callers must tell apart from an empty file.
int64_t Size(File& file) {
  struct stat st {};
  return fstat(file.fd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

int Truncate(File& file, int64_t size) {
  return ::ftruncate(file.fd, size) != 0 ? DosErrorFromErrno(errno) : kOk;
}

int Sync(File& file) { return ::fsync(file.fd) != 0 ? DosErrorFromErrno(errno) : kOk; }

// Closing twice does no harm. The descriptor is forgotten even when close fails, because Linux has
// released it by then and the number may soon belong to another file.
int Close(File& file) {
  if (file.fd < 0) return kOk;
  const int result = ::close(file.fd);
  file.fd = -1;
  return result != 0 ? DosErrorFromErrno(errno) : kOk;
}

// A signal can interrupt the wait, which then starts again; any other failure is returned.
int LockExclusive(File& file) {
  while (::flock(file.fd, LOCK_EX) != 0) {
    if (errno != EINTR) return DosErrorFromErrno(errno);
  }
  return kOk;
}

// A wait in LockExclusive can outlast the file's name; comparing the open file with what the name
// holds now shows that. False also when the name is gone.
bool IsStillAt(File& file, const std::string& path) {
  struct stat open_one {}, named {};
  return fstat(file.fd, &open_one) == 0 && stat(MatchName(path).c_str(), &named) == 0 &&
         open_one.st_dev == named.st_dev && open_one.st_ino == named.st_ino;
}

// If the open fails, contents keeps its old value; if a read fails, it holds the part read so far.
int ReadWhole(const std::string& path, std::string& contents) {
  File file;
  if (int error = Open(path, OpenMode::Read, file); error != kOk) return error;
  contents.clear();
  char buffer[65536];
  for (;;) {
    size_t got = 0;
    if (int error = ReadBytes(file, buffer, sizeof buffer, got); error != kOk) {
      Close(file);
      return error;
    }
    if (got == 0) break;
    contents.append(buffer, got);
  }
  return Close(file);
}

// The new name is used as spelled, since it must not exist. As the check ignores case, renaming
// a.txt to A.TXT is refused too.
int Rename(const std::string& from, const std::string& to) {
  const std::string source = MatchName(from);
  // DOS refuses to rename onto an existing name, in any case of letters.
  if (Exists(to)) return kAccessDenied;
  if (!Exists(source)) return kFileNotFound;
  return ::rename(source.c_str(), to.c_str()) != 0 ? DosErrorFromErrno(errno) : kOk;
}

int Link(const std::string& from, const std::string& to) {
  if (Exists(to)) return kAccessDenied;
  // link itself fails when the name has appeared since the check, so it never replaces a file that
  // another process put there; that EEXIST also becomes kAccessDenied.
  return ::link(MatchName(from).c_str(), MatchName(to).c_str()) != 0 ? DosErrorFromErrno(errno) : kOk;
}

// The folder is opened as written, without matching case; an empty one means the current
// directory.
int SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DosErrorFromErrno(errno);
  // EINVAL and EROFS count as success: there is nothing here that fsync could flush.
  const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  // Kept because close may change errno, which is put back for the caller.
  const int error = errno;
  ::close(fd);
  errno = error;
  return synced ? kOk : DosErrorFromErrno(error);
}

// unlink removes the name itself, so for a link the target stays.
int Erase(const std::string& path) {
  return ::unlink(MatchName(path).c_str()) != 0 ? DosErrorFromErrno(errno) : kOk;
}

bool MatchesMask(const std::string& name, const std::string& mask) {
  // "*" any run, "?" one character; "*.*" matches every name, with or
  // without an extension, as DOS takes it.
  if (mask == "*.*" || mask == "*") return true;
  const std::string n = Lower(name), m = Lower(mask);
  size_t ni = 0, mi = 0, star = std::string::npos, resume = 0;
  while (ni < n.size()) {
    if (mi < m.size() && (m[mi] == '?' || m[mi] == n[ni])) {
      ++ni;
      ++mi;
    } else if (mi < m.size() && m[mi] == '*') {
      star = mi++;
      resume = ni;
    } else if (star != std::string::npos) {
      mi = star + 1;
      ni = ++resume;
    } else {
      return false;
    }
  }
  while (mi < m.size() && m[mi] == '*') ++mi;
  return mi == m.size();
}

namespace {
int FindEntries(const std::string& directory, const std::string& mask, bool directories, bool hidden,
                std::vector<DirEntry>& entries) {
  entries.clear();
  const std::string dir_name = directory.empty() ? "." : MatchName(directory);
  DIR* dir = opendir(dir_name.c_str());
  if (dir == nullptr) return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : DosErrorFromErrno(errno);
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == ".") continue;
    struct stat st {};
    // Skips an entry that has vanished since it was read, or a link without a target. A link to a
    // folder counts as a folder.
    if (stat((dir_name + "/" + name).c_str(), &st) != 0) continue;
    DirEntry item;
    item.name = name;
    item.is_directory = S_ISDIR(st.st_mode);
    item.hidden = name.size() > 1 && name[0] == '.' && name != "..";
    item.size = static_cast<uint64_t>(st.st_size);
    if (item.is_directory != directories) continue;
    if (item.hidden && !hidden) continue;
    if (!item.is_directory && !MatchesMask(name, mask)) continue;
    entries.push_back(item);
  }
  closedir(dir);
  // Names that differ only in case compare as equal, so their order among themselves is not fixed.
  std::sort(entries.begin(), entries.end(),
            [](const DirEntry& a, const DirEntry& b) { return Lower(a.name) < Lower(b.name); });
  return entries.empty() ? kNoMoreFiles : kOk;
}
}  // namespace

int FindFiles(const std::string& directory, const std::string& mask, HiddenFiles hidden,
              std::vector<DirEntry>& entries) {
  return FindEntries(directory, mask, false, hidden == HiddenFiles::Listed, entries);
}

int FindDirectories(const std::string& directory, std::vector<DirEntry>& entries) {
  // The mask is not consulted for folders.
  return FindEntries(directory, "*.*", true, false, entries);
}

// Takes the path exactly as written, without matching case.
std::string DriveFileRefusal(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode)) return "not a block device or an image file";
  return {};
}

std::string MakeFolders(const std::string& folder) {
  std::error_code error;
  // With the error code given, a file system failure is returned rather than thrown. A folder that
  // is already there is no error.
  std::filesystem::create_directories(folder, error);
  return error ? error.message() : std::string();
}

std::string AbsoluteNormalPath(const std::string& path) {
  // The steps are removed from the text alone, so /a/link/.. becomes /a/ even when link leads
  // elsewhere.
  return std::filesystem::absolute(path).lexically_normal().string();
}

std::string NormalPath(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  // The fallback "." still works as a relative path when the current directory has no name to
  // give.
  return getcwd(buffer, sizeof buffer) != nullptr ? std::string(buffer) : std::string(".");
}

}  // namespace host::files
