#pragma once
// A byte-for-byte copy of a file, as the log analysis makes the backup of a
// log before it takes a test out of it.
#include <cstddef>
#include <string>

#include "testlog/log_files.h"

namespace testlog {

// CopyFile's answers.
constexpr int kCopyDone = 0;
constexpr int kCopyNoMemory = 1;          // no room for the copy buffer
constexpr int kCopyShortWrite = 2;        // a write fell short; an earlier destination stays
constexpr int kCopySourceUnopened = 3;    // the source cannot be opened (or read to its end)
constexpr int kCopyDestinationUncreated = 4;
constexpr size_t kCopyBufferBytes = 2048;

// Moves the bytes unchanged through a 2048-byte buffer: read up to 2048
// bytes, write what was read, until a read returns nothing. Only a complete
// copy answers kCopyDone and takes the destination's name; any other answer
// leaves the destination as it was.
int CopyFile(LogFiles& log_files, const std::string& source, const std::string& destination);

}  // namespace testlog
