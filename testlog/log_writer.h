#pragma once
// Appends one measured drive to the test log, creating the file with its
// header when it does not exist.
#include <cstdint>
#include <string>

#include "measure/rate_curve.h"
#include "host/files.h"

namespace testlog {

// Writes the record with the graph's date and time texts. A log that cannot
// be opened for reading ends the program with " File error = N. Program
// aborted." and exit code 1; a failure while creating or writing it is a
// run-time error whose exit code is the failure's code.
void WriteLogRecord(const std::string& log_file_name, const measure::RateCurve& curve);

// The same without the stops: what failed, and its DOS error code.
enum class LogWriteStep : uint8_t { Done, Open, Write };
struct LogWriteResult {
  LogWriteStep step = LogWriteStep::Done;
  int code = 0;
};
LogWriteResult AppendLogRecord(const std::string& log_file_name, const measure::RateCurve& curve,
                               const std::string& date_text, const std::string& time_text);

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
};
extern LogFileOps log_file_ops;
LogFileOps DefaultLogFileOps();

}  // namespace testlog
