#include "testlog/log_writer.h"

#include <algorithm>

#include "testlog/log_format.h"

// The log is opened, written and closed again for every drive, under an
// exclusive lock, so that runs logging to one file at once each find the end
// (and the end-of-file mark) the run before them left. A new log is written
// with its header as a file without a name and then linked in place in one
// step, so that of runs starting a log at once one header wins. A record goes
// to the file in one write; a write that fails part-way (a full disk) is
// undone, so the file is left byte for byte as it was before: the records
// already there, and an end-of-file mark that stood at the end. A log that
// was created for this record is erased again when the record fails.

namespace testlog {

namespace files = host::files;

namespace {
constexpr int kLockTries = 8;
}  // namespace

namespace {

constexpr LogWriteResult OpenFailure(int code) { return {LogWriteStep::Open, code}; }
constexpr LogWriteResult WriteFailure(int code) { return {LogWriteStep::Write, code}; }

// Learns whether the file is there and readable: 0, or the open's code.
int ProbeForReading(LogFiles& log_files, const std::string& name) {
  files::File file;
  const int result = log_files.Open(name, files::OpenMode::Read, file);
  if (result == files::kOk) log_files.Close(file);
  return result;
}

int WriteAt(LogFiles& log_files, files::File& file, int64_t offset, const std::string& bytes) {
  int result = log_files.Seek(file, offset);
  if (result == files::kOk && !bytes.empty()) result = log_files.WriteBytes(file, bytes.data(), bytes.size());
  return result;
}

// Starts the log with its header: written in full as a new file of the
// log's folder that has no name yet, then given the log's name unless
// another run gave it first. Nothing stands under a name of its own on the
// way, so no planted name is followed and a kill leaves no file behind.
// created tells whether this call made the log.
LogWriteResult CreateWithHeader(LogFiles& log_files, const std::string& name, bool& created) {
  created = false;
  files::NewFile file;
  int result = log_files.CreateNew(files::FolderOf(name), file);
  if (result != files::kOk) return WriteFailure(result);
  const std::string header = JoinLines(HeaderLines());
  result = log_files.WriteBytes(file.file, header.data(), header.size());
  if (result != files::kOk) {
    log_files.Discard(file);
    return WriteFailure(result);
  }
  created = log_files.Place(file, name, files::Placement::OnlyIfFree) == files::kOk;
  if (!created) result = ProbeForReading(log_files, name) == files::kOk ? files::kOk : files::kAccessDenied;
  return result == files::kOk ? LogWriteResult{} : WriteFailure(result);
}

// Opens the log for reading and writing and waits for its lock. The lock
// counts only on the file still at the name: one erased by another run's
// undo while this one waited is opened again.
int OpenLocked(LogFiles& log_files, const std::string& name, files::File& file) {
  for (int tries = 0; tries < kLockTries; ++tries) {
    int result = log_files.Open(name, files::OpenMode::ReadWrite, file);
    if (result == files::kOk) result = log_files.Lock(file);
    if (result != files::kOk) {
      if (file.fd >= 0) log_files.Close(file);
      return result;
    }
    if (files::IsStillAt(file, name)) return files::kOk;
    log_files.Close(file);
  }
  return files::kAccessDenied;
}

// Where the new text starts: at the first end-of-file mark among the last
// kMarkSearchBytes bytes, else at the end. tail gets the bytes from there on.
int FindAppendPoint(LogFiles& log_files, files::File& file, int64_t size, int64_t& append_at, std::string& tail) {
  const int64_t tail_bytes = std::min<int64_t>(size, int64_t(kMarkSearchBytes));
  std::string last(size_t(tail_bytes), '\0');
  int result = log_files.Seek(file, size - tail_bytes);
  size_t got = 0;
  if (result == files::kOk && tail_bytes > 0) result = log_files.ReadBytes(file, last.data(), last.size(), got);
  if (result != files::kOk) return result;
  last.resize(got);
  const size_t mark = last.find(kEndOfFileMark);
  if (mark == std::string::npos) {
    append_at = size;
    tail.clear();
  } else {
    append_at = size - int64_t(last.size()) + int64_t(mark);
    tail = last.substr(mark);
  }
  return files::kOk;
}

}  // namespace

LogWriteResult AppendLogRecord(LogFiles& log_files, const std::string& log_file_name,
                               const measure::DriveResult& drive_result) {
  // The log's file was decided when the run began; a name that has become a
  // link since is not written through.
  if (files::IsLink(log_file_name)) return OpenFailure(files::kAccessDenied);
  int result = ProbeForReading(log_files, log_file_name);
  bool created = false;
  if (result == files::kFileNotFound) {
    const LogWriteResult header = CreateWithHeader(log_files, log_file_name, created);
    if (header.step != LogWriteStep::Done) return header;
    result = ProbeForReading(log_files, log_file_name);
  }
  if (result != files::kOk) return OpenFailure(result);

  files::File file;
  result = OpenLocked(log_files, log_file_name, file);
  if (result != files::kOk) return WriteFailure(result);
  // From here on the lock is held; a failure leaves no log behind that this
  // call made and no other run has written to since.
  const std::string header = JoinLines(HeaderLines());
  int64_t old_size = log_files.Size(file);
  auto fail = [&](int code) {
    if (created && old_size == int64_t(header.size())) log_files.Erase(log_file_name);
    log_files.Close(file);
    return WriteFailure(code);
  };
  int64_t append_at = 0;
  std::string tail;
  result = old_size < 0 ? files::kReadFault : FindAppendPoint(log_files, file, old_size, append_at, tail);
  if (result != files::kOk) return fail(result);

  const std::string record = JoinLines(RecordLines(drive_result));
  const int64_t new_size = append_at + int64_t(record.size());
  result = WriteAt(log_files, file, append_at, record);
  if (result == files::kOk && new_size < old_size) result = log_files.Truncate(file, new_size);
  if (result == files::kOk) result = log_files.Sync(file);
  if (result != files::kOk) {
    // Undo: back to the old length, with the mark and what followed it.
    log_files.Truncate(file, append_at);
    WriteAt(log_files, file, append_at, tail);
    log_files.Truncate(file, old_size);
    log_files.Sync(file);
    return fail(result);
  }
  result = log_files.Close(file);
  return result == files::kOk ? LogWriteResult{} : WriteFailure(result);
}

}  // namespace testlog
