#pragma once
// The file operations of the test log: the writer, the reader, the backup
// copy and the deletion all go through one of these, handed to them by
// their caller. The program passes the platform's files (this class as it
// is); a test passes a stand-in that makes chosen steps fail.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/files.h"
#include "host/whole_file.h"

namespace testlog {

class LogFiles {
 public:
  virtual ~LogFiles() = default;
  virtual int Open(const std::string& path, host::files::OpenMode mode, host::files::File& file);
  virtual int ReadBytes(host::files::File& file, void* buffer, size_t bytes, size_t& got);
  virtual int WriteBytes(host::files::File& file, const void* buffer, size_t bytes);
  virtual int Seek(host::files::File& file, int64_t offset);
  virtual int64_t Size(host::files::File& file);
  virtual int Truncate(host::files::File& file, int64_t size);
  virtual int Sync(host::files::File& file);
  virtual int Close(host::files::File& file);
  virtual int Lock(host::files::File& file);
  virtual int Erase(const std::string& path);
  virtual int Rename(const std::string& from, const std::string& to);
  virtual int Link(const std::string& from, const std::string& to);
  // A new file that takes its name only once written (host/whole_file.h).
  virtual int CreateNew(const std::string& folder, host::files::NewFile& file);
  virtual int Place(host::files::NewFile& file, const std::string& path, host::files::Placement placement);
  virtual void Discard(host::files::NewFile& file);
};

}  // namespace testlog
