#include "testlog/copy_file.h"

#include <memory>
#include <new>

#include "pc/dos.h"

// The copy is written as a new file of the destination's folder and takes
// the destination's name, in one rename, only once it is whole: an earlier
// file of that name (an older backup, or a link planted there) is replaced,
// never opened for writing, and a copy that stops early leaves nothing.

namespace testlog {

namespace files = host::files;

int CopyFile(LogFiles& log_files, const std::string& source, const std::string& destination) {
  if (pc::dos::MaxAvail() < kCopyBufferBytes) return kCopyNoMemory;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBufferBytes]);
  if (!buffer) return kCopyNoMemory;

  const std::string target = files::MatchName(destination);
  if (files::IsDirectory(target)) return kCopyDestinationUncreated;
  files::File from;
  files::NewFile to;
  if (log_files.Open(source, files::OpenMode::Read, from) != files::kOk) return kCopySourceUnopened;
  if (log_files.CreateNew(files::FolderOf(target), to) != files::kOk) {
    log_files.Close(from);
    return kCopyDestinationUncreated;
  }
  auto give_up = [&](int answer) {
    log_files.Discard(to);
    log_files.Close(from);
    return answer;
  };
  for (;;) {
    size_t got = 0;
    if (log_files.ReadBytes(from, buffer.get(), kCopyBufferBytes, got) != files::kOk)
      return give_up(kCopySourceUnopened);
    if (got == 0) break;
    if (log_files.WriteBytes(to.file, buffer.get(), got) != files::kOk) return give_up(kCopyShortWrite);
  }
  log_files.Close(from);
  return log_files.Place(to, target, files::Placement::Replace) == files::kOk ? kCopyDone : kCopyShortWrite;
}

}  // namespace testlog
