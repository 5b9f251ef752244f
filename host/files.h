#pragma once
// Files as the program's DOS-era logic expects them: names matched without
// regard to case, failures as DOS error codes, directory search with masks.
#include <cstdint>
#include <string>
#include <vector>

namespace host::files {

// DOS error codes the program tests.
constexpr int kOk = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
constexpr int kNotARegularFile = 12;  // a pipe or a device: refused, never waited on
constexpr int kNoMoreFiles = 18;
constexpr int kWriteFault = 29;
constexpr int kReadFault = 30;
constexpr int kDiskFull = 101;  // the run time's "disk write error"

int DosErrorFromErrno(int errno_value);

// The path of an existing file or directory whose name matches each part of
// path without regard to case; the path unchanged when none matches.
std::string MatchName(const std::string& path);
bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
// Whether the name itself is a symbolic link.
bool IsLink(const std::string& path);
// The file a name stands for, links followed (also a link to a file that
// does not exist yet) as the rule of host/link_rule.h lets them be; a link
// it does not follow is left as the name's end, and LinkRefusal says why.
std::string RealPath(const std::string& path);
std::string LinkRefusal(const std::string& path);
// Whether two names are the same file.
bool SameFile(const std::string& a, const std::string& b);

int ReadWhole(const std::string& path, std::string& contents);
int Rename(const std::string& from, const std::string& to);
// Gives the file a second name, to, which must not exist yet (any case of
// letters): the way to put a complete file in place that another process
// may be putting there at the same time.
int Link(const std::string& from, const std::string& to);
int Erase(const std::string& path);
// Makes the folder's entries last (a name just linked, renamed or made),
// as a file's fsync makes its bytes last; kOk where the file system keeps
// no such order of its own to flush.
int SyncFolder(const std::string& folder);

// An open file, used within one operation and closed before it returns.
struct File {
  int fd = -1;
  std::string path;
};
// The modes that write never follow a link standing at the name.
enum class OpenMode { Read, ReadWrite, CreateTruncate, Append };
int Open(const std::string& path, OpenMode mode, File& file);
int ReadBytes(File& file, void* buffer, size_t bytes, size_t& got);
int WriteBytes(File& file, const void* buffer, size_t bytes);
int Seek(File& file, int64_t offset);   // from the start
int64_t Size(File& file);
int Truncate(File& file, int64_t size);
int Sync(File& file);
int Close(File& file);
// Waits for the exclusive lock of the file, held until it is closed.
int LockExclusive(File& file);
// Whether the open file is still the one at path (not erased or replaced
// since it was opened).
bool IsStillAt(File& file, const std::string& path);

struct DirEntry {
  std::string name;
  bool is_directory = false;
  bool hidden = false;
  uint64_t size = 0;
};
// Whether the hidden files (a leading dot) are listed too.
enum class HiddenFiles : uint8_t { Skipped, Listed };
// The files of directory whose names match the mask ("*.log", "*.*", "?")
// without regard to case. Sorted by name.
int FindFiles(const std::string& directory, const std::string& mask, HiddenFiles hidden,
              std::vector<DirEntry>& entries);
// The subdirectories of directory that are not hidden, ".." among them.
// Sorted by name.
int FindDirectories(const std::string& directory, std::vector<DirEntry>& entries);
bool MatchesMask(const std::string& name, const std::string& mask);
std::string CurrentDirectory();
// Why the path cannot be a drive under test: the system's word when it is
// not there, or that it is neither an image file nor a block device; empty
// when it can be one. Only looks.
std::string DriveFileRefusal(const std::string& path);
// Makes the folder and those above it that are missing; the system's word
// when that fails, else empty.
std::string MakeFolders(const std::string& folder);
// The path made absolute (from the current directory) and rid of "." and
// ".." steps and doubled slashes, without looking at the file system.
std::string AbsoluteNormalPath(const std::string& path);
// The path rid of "." and ".." steps and doubled slashes, as written.
std::string NormalPath(const std::string& path);

}  // namespace host::files
