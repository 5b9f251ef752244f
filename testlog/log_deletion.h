#pragma once
// Taking the last test out of a test log, once a full copy of the log has
// been made as its backup.
#include <string>

#include "testlog/log_files.h"

namespace testlog {

// The backup's name for the log, in the current directory: NAME.BAK for an
// 8.3 name whose NAME no other log of its folder or of the current one has
// (in any case of letters); otherwise the log's whole name and ".BAK", so
// that no two logs share a backup.
std::string BackupName(const std::string& log_name);

// Copies the log to backup_name, finds the log's last test (reading the
// whole log, however many tests it holds), and rewrites the log from the
// backup without it, holding the log's lock throughout. Each step says on
// the screen what it does or why it stopped; the log is only replaced once
// its new text is complete. Answers the DOS code of a log that could not be
// opened for reading, which ends the program (nothing is written for it), 0
// otherwise.
int DeleteLastTest(LogFiles& log_files, const std::string& log_name, const std::string& backup_name);

}  // namespace testlog
