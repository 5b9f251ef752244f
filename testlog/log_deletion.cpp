// The deletion of a log's last test. It holds the log's exclusive lock from
// its first step to its last, so that a run appending meanwhile waits and
// then appends to the shortened log, and the test removed is the one that
// was last when the deletion began. The log is first copied whole to its
// backup, which is flushed before anything else happens; the log itself is
// then cut where its last test's "Test Date:" line begins and flushed. The
// log stays the same file: its owner, group, permissions, extended
// attributes and other names are kept, and the bytes before the cut are
// kept exactly. A failure or a kill before the cut leaves the log as it
// was; after it, the backup holds the whole of the old log.
#include "testlog/log_deletion.h"

#include <cctype>
#include <vector>

#include "host/files.h"
#include "pc/text_console.h"
#include "testlog/copy_file.h"
#include "testlog/log_format.h"
#include "testlog/log_reading.h"

namespace testlog {

namespace con = pc::con;
namespace files = host::files;

namespace {

constexpr size_t kReadChunkBytes = 16384;
constexpr std::string_view kAborted = ". Procedure aborted.";

void Say(const std::string& text) { con::WriteLn(text); }

// For what the analysis itself adds to the dialogue: kept on the screen
// until the user has seen it.
void SayAndWait(const std::string& text) {
  Say(text);
  con::Write(" Press Enter to continue.");
  FlushAndWaitForEnter();
  con::WriteLn();
}

void SayFileError(int code, std::string_view ending = kAborted) {
  Say(" File Error = " + std::to_string(code) + std::string(ending));
}

std::string CopyFailureText(int answer) {
  switch (answer) {
    case kCopyNoMemory: return " Out of memory.";
    case kCopyShortWrite: return " Error in writing to BAK File.";
    case kCopySourceUnopened: return " Error opening Log File.";
    default: return " Error opening BAK File.";
  }
}

constexpr size_t kMaxNamePart = 8;
constexpr size_t kMaxExtension = 3;
constexpr char kBackupExtension[] = ".BAK";

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The name without its extension.
std::string NamePart(const std::string& file_name) {
  const size_t dot = file_name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? file_name : file_name.substr(0, dot);
}

// Whether a log of the folder other than the log itself has the name part.
bool OtherLogHasNamePart(const std::string& folder, const std::string& log_name, const std::string& name_part) {
  std::vector<files::DirEntry> logs;
  files::FindFiles(folder, "*.log", files::HiddenFiles::Listed, logs);
  for (const files::DirEntry& log : logs) {
    if (Lower(NamePart(log.name)) != Lower(name_part)) continue;
    const std::string path = (folder.empty() ? "./" : folder) + log.name;
    if (!files::SameFile(path, log_name)) return true;
  }
  return false;
}

// Opens the file for reading and closes it again: 0 or the open's code.
int ProbeForReading(LogFiles& log_files, const std::string& name) {
  files::File file;
  const int result = log_files.Open(name, files::OpenMode::Read, file);
  if (result == files::kOk) log_files.Close(file);
  return result;
}

// Checks that the file can be opened, with the message for a missing one;
// false when the deletion must stop.
bool CanOpen(LogFiles& log_files, const std::string& name, const char* missing_text) {
  const int result = ProbeForReading(log_files, name);
  if (result == files::kFileNotFound) Say(missing_text);
  else if (result != files::kOk) SayFileError(result);
  return result == files::kOk;
}

// The byte where line number line (from 1) begins: after the first line - 1
// line feeds of the file. -1 when the file ends before it.
int64_t LineStart(LogFiles& log_files, files::File& log, uint32_t line) {
  if (log_files.Seek(log, 0) != files::kOk) return -1;
  std::vector<char> chunk(kReadChunkBytes);
  uint32_t line_feeds = 0;
  int64_t at = 0;
  while (line_feeds + 1 < line) {
    size_t got = 0;
    if (log_files.ReadBytes(log, chunk.data(), chunk.size(), got) != files::kOk || got == 0) return -1;
    for (size_t i = 0; i < got && line_feeds + 1 < line; ++i, ++at)
      if (chunk[i] == '\n') ++line_feeds;
  }
  return at;
}

// Cuts the log at the start of its line first_cut_line and flushes it;
// false, with the message given, when a step fails.
bool CutLog(LogFiles& log_files, files::File& log, uint32_t first_cut_line) {
  const int64_t cut_at = LineStart(log_files, log, first_cut_line);
  int result = cut_at < 0 ? files::kReadFault : log_files.Truncate(log, cut_at);
  if (result == files::kOk) result = log_files.Sync(log);
  if (result != files::kOk) SayFileError(result);
  return result == files::kOk;
}

// Opens the log and takes its exclusive lock, on the file that is still at
// its name once the lock is had; 0 or the open's code.
int LockLog(LogFiles& log_files, const std::string& log_path, files::File& held) {
  constexpr int kLockTries = 8;
  for (int tries = 0; tries < kLockTries; ++tries) {
    int result = log_files.Open(log_path, files::OpenMode::ReadWrite, held);
    if (result == files::kOk) result = log_files.Lock(held);
    if (result != files::kOk) {
      log_files.Close(held);
      return result;
    }
    if (files::IsStillAt(held, log_path)) return files::kOk;
    log_files.Close(held);
  }
  return files::kAccessDenied;
}

// The deletion's steps once the log's lock is held.
int DeleteWhileLocked(LogFiles& log_files, const std::string& log_path, files::File& held,
                      const std::string& backup_name) {
  if (const int copied = CopyFile(log_files, log_path, backup_name); copied != kCopyDone) {
    Say(CopyFailureText(copied));
    return 0;
  }
  con::WriteLn();
  Say(" Please wait.... reading log.");
  LogReading reading;
  if (!ReadLogForAnalysis(log_files, log_path, LogReadPurpose::Deletion, reading)) return LogOpenFailure(reading);
  if (reading.text_after_end_mark) {   // the log's true last test may stand there
    SayAndWait(" The log goes on after an end-of-file mark (character 26). Nothing was removed.");
    return 0;
  }
  if (reading.tests_in_log == 0) {
    SayAndWait(" The log holds no test. Nothing was removed.");
    return 0;
  }
  if (reading.last_begin_line == 0) {   // its table stands without a "Test Date:" line before it
    SayAndWait(" The last test of the log has no \"Test Date:\" line. Nothing was removed.");
    return 0;
  }
  Say(" last test begin line number: " + std::to_string(reading.last_begin_line));
  Say(" Please wait.... Removing test number " + std::to_string(reading.tests_in_log) + " from the log.");

  if (!CanOpen(log_files, log_path, " Could not find Log file. Procedure aborted.")) return 0;
  if (!CanOpen(log_files, backup_name, " Could not find BAK file. Procedure aborted.")) return 0;
  CutLog(log_files, held, reading.last_begin_line);
  return 0;
}

}  // namespace

std::string BackupName(const std::string& log_name) {
  const size_t slash = log_name.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : log_name.substr(0, slash + 1);
  const std::string file_name = slash == std::string::npos ? log_name : log_name.substr(slash + 1);
  const std::string name_part = NamePart(file_name);
  const size_t extension = file_name.size() - name_part.size();   // with its dot
  const bool fits_8_3 = name_part.size() <= kMaxNamePart && extension <= kMaxExtension + 1;
  // The backup goes to the current directory: the logs there count too.
  const bool unique =
      !OtherLogHasNamePart(folder, log_name, name_part) && !OtherLogHasNamePart("", log_name, name_part);
  return (fits_8_3 && unique ? name_part : file_name) + kBackupExtension;
}

int DeleteLastTest(LogFiles& log_files, const std::string& log_name, const std::string& backup_name) {
  con::WriteLn();
  Say(" Please wait.... creating backup of log.");
  // The log's real file, decided once: a log named through a link is cut
  // where the link points, unless another user planted the link in a
  // shared folder.
  if (const std::string refused = files::LinkRefusal(log_name); !refused.empty()) {
    Say(" " + refused + ".");
    SayAndWait(" Nothing was removed.");
    return 0;
  }
  const std::string log_path = files::RealPath(log_name);
  files::File held;
  if (LockLog(log_files, log_path, held) != files::kOk) {
    Say(CopyFailureText(kCopySourceUnopened));
    return 0;
  }
  const int stop = DeleteWhileLocked(log_files, log_path, held, backup_name);
  log_files.Close(held);   // the lock goes with it
  return stop;
}

}  // namespace testlog
