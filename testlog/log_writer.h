#pragma once
// Appends one measured drive to the test log, creating the file with its
// header when it does not exist.
#include <cstdint>
#include <string>

#include "measure/drive_result.h"
#include "testlog/log_files.h"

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
LogWriteResult AppendLogRecord(LogFiles& log_files, const std::string& log_file_name,
                                const measure::DriveResult& drive_result);

}  // namespace testlog
