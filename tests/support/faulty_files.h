#pragma once
// The one faulting file system of the tests: the platform's files, with the
// faults a test lists. A fault names an operation, the end of the name it is
// about ("" any; a new file still being written is FOLDER/<new>, a new file
// of the current folder ./<new>), the open mode for an open, and which of
// the matching calls it hits (1 the first, 0 every one);
// it then fails with a code, or kills the process just before or just after
// the call, as a crash or a power cut would. A byte limit makes the disk
// fill: the write that would carry a file past it leaves what fitted.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <map>
#include <string>
#include <vector>

#include "testlog/log_files.h"

namespace testsupport {

namespace files = host::files;

enum class FileOp { Open, Read, Write, Sync, Close, Lock, Erase, Rename, Link, CreateNew, Place, Truncate };
enum class FaultAction { Fail, KillBefore, KillAfter, CallFirst };

inline constexpr char kNewFile[] = "<new>";
inline constexpr const char* kOpNames[] = {"open",  "read", "write",  "sync",       "close", "lock",
                                           "erase", "rename", "link", "create-new", "place", "truncate"};

struct FileFault {
  FileOp op = FileOp::Open;
  std::string name_end{};
  std::optional<files::OpenMode> mode{};
  int nth = 1;
  int code = files::kAccessDenied;
  FaultAction action = FaultAction::Fail;
  std::function<void()> first{};   // CallFirst: runs before the call, which then goes ahead
  int seen = 0;   // matching calls so far
};

class FaultyFiles : public testlog::LogFiles {
 public:
  std::vector<FileFault> faults;
  int64_t disk_limit_bytes = -1;   // -1: the disk never fills
  int calls = 0;                   // every operation, for walking kill points
  std::vector<size_t> write_sizes;  // the bytes asked of each write
  std::vector<std::string> trace;   // each call: the operation and its name
  int kill_at_call = 0;             // the call (1-based, any operation) that is killed, 0 none
  bool kill_after = false;          // after that call has been made, else before it

  int Open(const std::string& path, files::OpenMode mode, files::File& file) override {
    return Run(FileOp::Open, path, mode, [&] { return LogFiles::Open(path, mode, file); });
  }
  int ReadBytes(files::File& file, void* buffer, size_t bytes, size_t& got) override {
    got = 0;
    return Run(FileOp::Read, NameOf(file), {}, [&] { return LogFiles::ReadBytes(file, buffer, bytes, got); });
  }
  int WriteBytes(files::File& file, const void* buffer, size_t bytes) override {
    write_sizes.push_back(bytes);
    return Run(FileOp::Write, NameOf(file), {}, [&] { return LimitedWrite(file, buffer, bytes); },
               [&](int code) {
                 LogFiles::WriteBytes(file, buffer, bytes / 2);   // part of it went before the fault
                 return code;
               });
  }
  int Truncate(files::File& file, int64_t size) override {
    return Run(FileOp::Truncate, NameOf(file), {}, [&] { return LogFiles::Truncate(file, size); });
  }
  int Sync(files::File& file) override {
    return Run(FileOp::Sync, NameOf(file), {}, [&] { return LogFiles::Sync(file); });
  }
  int Close(files::File& file) override {
    const std::string name = NameOf(file);
    new_files_.erase(file.fd);
    return Run(FileOp::Close, name, {}, [&] { return LogFiles::Close(file); });
  }
  int Lock(files::File& file) override {
    return Run(FileOp::Lock, NameOf(file), {}, [&] { return LogFiles::Lock(file); });
  }
  int Erase(const std::string& path) override {
    return Run(FileOp::Erase, path, {}, [&] { return LogFiles::Erase(path); });
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Run(FileOp::Rename, from, {}, [&] { return LogFiles::Rename(from, to); });
  }
  int Link(const std::string& from, const std::string& to) override {
    return Run(FileOp::Link, to, {}, [&] { return LogFiles::Link(from, to); });
  }
  int CreateNew(const std::string& folder, files::NewFile& file) override {
    return Run(FileOp::CreateNew, FolderName(folder), {}, [&] {
      const int result = LogFiles::CreateNew(folder, file);
      if (result == files::kOk) new_files_[file.file.fd] = FolderName(folder) + "/" + kNewFile;
      return result;
    });
  }
  int Place(files::NewFile& file, const std::string& path, files::Placement placement) override {
    new_files_.erase(file.file.fd);
    return Run(FileOp::Place, path, {}, [&] { return LogFiles::Place(file, path, placement); },
               [&](int code) {
                 LogFiles::Discard(file);
                 return code;
               });
  }
  void Discard(files::NewFile& file) override {
    new_files_.erase(file.file.fd);
    LogFiles::Discard(file);
  }

 private:
  std::map<int, std::string> new_files_;   // by descriptor: the name a fault knows it by

  static std::string FolderName(const std::string& folder) { return folder.empty() ? "." : folder; }
  std::string NameOf(const files::File& file) const {
    const auto found = new_files_.find(file.fd);
    return found != new_files_.end() ? found->second : file.path;
  }

  static bool EndsWith(const std::string& name, const std::string& end) {
    return name.size() >= end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
  }

  template <class Call>
  int Run(FileOp op, const std::string& name, std::optional<files::OpenMode> mode, Call call) {
    return Run(op, name, mode, call, [](int code) { return code; });
  }
  template <class Call, class Failing>
  int Run(FileOp op, const std::string& name, std::optional<files::OpenMode> mode, Call call, Failing failing) {
    ++calls;
    trace.push_back(std::string(kOpNames[int(op)]) + " " + name);
    if (calls == kill_at_call) {
      if (!kill_after) ::raise(SIGKILL);
      call();
      ::raise(SIGKILL);
    }
    for (FileFault& fault : faults) {
      if (fault.op != op || !EndsWith(name, fault.name_end) || (fault.mode && mode != fault.mode)) continue;
      ++fault.seen;
      if (fault.nth != 0 && fault.seen != fault.nth) continue;
      if (fault.action == FaultAction::Fail) return failing(fault.code);
      if (fault.action == FaultAction::CallFirst) {
        fault.first();
        return call();
      }
      if (fault.action == FaultAction::KillBefore) ::raise(SIGKILL);
      const int result = call();
      ::raise(SIGKILL);
      return result;
    }
    return call();
  }

  int LimitedWrite(files::File& file, const void* bytes, size_t count) {
    if (disk_limit_bytes < 0) return LogFiles::WriteBytes(file, bytes, count);
    const int64_t at = ::lseek(file.fd, 0, SEEK_CUR);
    const int64_t room = std::max<int64_t>(0, disk_limit_bytes - at);
    const size_t fits = std::min(count, size_t(room));
    if (fits > 0 && LogFiles::WriteBytes(file, bytes, fits) != files::kOk) return files::kWriteFault;
    return fits == count ? files::kOk : files::kDiskFull;
  }
};

}  // namespace testsupport
