// Temporary: the log writer proper replaces this file.
#include "testlog/log_writer.h"

namespace testlog {

void WriteLogRecord(const std::string&, const measure::RateCurve&) {}

}  // namespace testlog
