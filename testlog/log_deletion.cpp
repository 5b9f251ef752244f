// The deletion of a log's last test. The log is first copied whole to its
// backup; the lines before the last test's "Test Date:" line are then copied
// from the backup into a new file beside the log (NAME.$$$), which takes
// the log's place only once it is complete. A step that fails leaves the log
// as it was; should the new file fail to take its place after the old log
// has gone, the screen says where the full log is kept.
#include "testlog/log_deletion.h"

#include <cctype>
#include <filesystem>
#include <limits>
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

constexpr size_t kWriteChunkBytes = 16384;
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

// The log's full name with the extension of its rewrite.
std::string RewriteName(const std::string& log_name) {
  const size_t slash = log_name.find_last_of('/');
  const size_t dot = log_name.find_last_of('.');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (has_extension ? log_name.substr(0, dot) : log_name) + kRewriteExtension;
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
  std::error_code error;
  for (const files::DirEntry& log : logs) {
    if (Lower(NamePart(log.name)) != Lower(name_part)) continue;
    const std::string path = (folder.empty() ? "./" : folder) + log.name;
    if (!std::filesystem::equivalent(path, log_name, error)) return true;
  }
  return false;
}

// Opens the file for reading and closes it again: 0 or the open's code.
int ProbeForReading(const std::string& name) {
  files::File file;
  const int result = analysis_file_ops.open(name, files::OpenMode::Read, file);
  if (result == files::kOk) analysis_file_ops.close(file);
  return result;
}

// Checks that the file can be opened, with the message for a missing one;
// false when the deletion must stop.
bool CanOpen(const std::string& name, const char* missing_text) {
  const int result = ProbeForReading(name);
  if (result == files::kFileNotFound) Say(missing_text);
  else if (result != files::kOk) SayFileError(result);
  return result == files::kOk;
}

// The first line_count lines of the backup, each ended by CR LF, into the
// file; 0 or the code of the write that failed.
int CopyLines(TextReader& backup, files::File& to, uint32_t line_count) {
  std::string chunk, line;
  for (uint32_t copied = 0; copied < line_count && ReadTextLine(backup, line, std::numeric_limits<size_t>::max());
       ++copied) {
    chunk += line;
    chunk += kLineEnd;
    if (chunk.size() >= kWriteChunkBytes) {
      if (const int result = analysis_file_ops.write_bytes(to, chunk.data(), chunk.size()); result != files::kOk)
        return result;
      chunk.clear();
    }
  }
  if (chunk.empty()) return files::kOk;
  return analysis_file_ops.write_bytes(to, chunk.data(), chunk.size());
}

// Writes the backup's first keep_lines lines into the rewrite; false, with
// the message given and no rewrite left, when a step fails.
bool WriteRewrite(const std::string& backup_name, const std::string& rewrite_name, uint32_t keep_lines) {
  const AnalysisFileOps& ops = analysis_file_ops;
  files::File to;
  if (const int result = ops.open(rewrite_name, files::OpenMode::CreateTruncate, to); result != files::kOk) {
    SayFileError(result);
    return false;
  }
  TextReader backup;
  if (const int result = ops.open(backup_name, files::OpenMode::Read, backup.file); result != files::kOk) {
    ops.close(to);
    ops.erase(rewrite_name);
    SayFileError(result, ". Procedure  aborted.");
    return false;
  }
  int result = CopyLines(backup, to, keep_lines);
  CloseTextReader(backup);
  const int closed = ops.close(to);
  if (result == files::kOk) result = closed;
  if (result != files::kOk) {
    ops.erase(rewrite_name);
    SayFileError(result);
    return false;
  }
  return true;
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

int DeleteLastTest(const std::string& log_name, const std::string& backup_name) {
  con::WriteLn();
  Say(" Please wait.... creating backup of log.");
  if (const int copied = CopyFile(log_name, backup_name); copied != kCopyDone) {
    Say(CopyFailureText(copied));
    return 0;
  }
  con::WriteLn();
  Say(" Please wait.... reading log.");
  LogReading reading;
  if (!ReadLogForAnalysis(log_name, LogReadPurpose::Deletion, reading)) return LogOpenFailure(reading);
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

  if (!CanOpen(log_name, " Could not find Log file. Procedure aborted.")) return 0;
  if (!CanOpen(backup_name, " Could not find BAK file. Procedure aborted.")) return 0;
  const std::string rewrite_name = RewriteName(log_name);
  if (!WriteRewrite(backup_name, rewrite_name, reading.last_begin_line - 1)) return 0;

  const AnalysisFileOps& ops = analysis_file_ops;
  if (const int result = ops.erase(log_name); result != files::kOk) {
    ops.erase(rewrite_name);
    SayFileError(result);
    return 0;
  }
  if (const int result = ops.rename(rewrite_name, log_name); result != files::kOk) {
    SayFileError(result);
    Say(" The log without its last test is " + rewrite_name + ".");
    SayAndWait(" The full log is kept in " + backup_name + ".");
  }
  return 0;
}

}  // namespace testlog
