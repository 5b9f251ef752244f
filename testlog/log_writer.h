#pragma once
// Appends one measured drive to the test log, creating the file with its
// header when it does not exist.
#include <cstdint>
#include <string>

#include "measure/drive_result.h"
#include "host/files.h"

namespace testlog {

// Appends the drive's record, dated by the texts it carries. Gives what
// failed, and its DOS error code: Open when the log cannot be opened for
// reading, Write when creating or writing it failed (the log then stands as
// it was). The caller decides whether the program goes on.
enum class LogWriteStep : uint8_t { Done, Open, Write };
struct LogWriteResult {
  LogWriteStep step = LogWriteStep::Done;
  int code = 0;
};
LogWriteResult AppendLogRecord(const std::string& log_file_name, const measure::DriveResult& drive_result);

// The file operations the writer goes through; tests replace entries to
// make a write fail part-way, as a full disk would.
struct LogFileOps {
  int (*open)(const std::string&, host::files::OpenMode, host::files::File&);
  int (*read_bytes)(host::files::File&, void*, size_t, size_t&);
  int (*write_bytes)(host::files::File&, const void*, size_t);
  int (*seek)(host::files::File&, int64_t);
  int64_t (*size)(host::files::File&);
  int (*truncate)(host::files::File&, int64_t);
  int (*sync)(host::files::File&);
  int (*close)(host::files::File&);
  int (*erase)(const std::string&);
  int (*link)(const std::string&, const std::string&);
  int (*lock)(host::files::File&);
};
extern LogFileOps log_file_ops;
LogFileOps DefaultLogFileOps();

}  // namespace testlog
