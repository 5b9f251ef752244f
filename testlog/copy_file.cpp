#include "testlog/copy_file.h"

#include <memory>
#include <new>

#include "host/dos.h"

namespace testlog {

namespace files = host::files;

int CopyFile(LogFiles& log_files, const std::string& source, const std::string& destination) {
  if (host::dos::MaxAvail() < kCopyBufferBytes) return kCopyNoMemory;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBufferBytes]);
  if (!buffer) return kCopyNoMemory;

  files::File from, to;
  if (log_files.Open(source, files::OpenMode::Read, from) != files::kOk) return kCopySourceUnopened;
  if (log_files.Open(destination, files::OpenMode::CreateTruncate, to) != files::kOk) {
    log_files.Close(from);
    return kCopyDestinationUncreated;
  }
  // A copy that stops early must not stay behind as if it were whole.
  auto give_up = [&](int answer) {
    log_files.Close(to);
    log_files.Erase(destination);
    log_files.Close(from);
    return answer;
  };
  for (;;) {
    size_t got = 0;
    if (log_files.ReadBytes(from, buffer.get(), kCopyBufferBytes, got) != files::kOk)
      return give_up(kCopySourceUnopened);
    if (got == 0) break;
    if (log_files.WriteBytes(to, buffer.get(), got) != files::kOk) return give_up(kCopyShortWrite);
  }
  log_files.Close(from);
  if (log_files.Close(to) != files::kOk) {
    log_files.Erase(destination);
    return kCopyShortWrite;
  }
  return kCopyDone;
}

}  // namespace testlog
