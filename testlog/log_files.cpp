/*
 * Passes each file operation of the test log straight on to the host file layer. No check, retry,
 * message or state is added here, so a result code or byte count reaches the caller just as the
 * host gave it.
 */
#include "testlog/log_files.h"

namespace testlog {

namespace files = host::files;

int LogFiles::Open(const std::string& path, files::OpenMode mode, files::File& file) {
  return files::Open(path, mode, file);
}
int LogFiles::ReadBytes(files::File& file, void* buffer, size_t bytes, size_t& got) {
  return files::ReadBytes(file, buffer, bytes, got);
}
int LogFiles::WriteBytes(files::File& file, const void* buffer, size_t bytes) {
  return files::WriteBytes(file, buffer, bytes);
}
int LogFiles::Seek(files::File& file, int64_t offset) { return files::Seek(file, offset); }
int64_t LogFiles::Size(files::File& file) { return files::Size(file); }
int LogFiles::Truncate(files::File& file, int64_t size) { return files::Truncate(file, size); }
int LogFiles::Sync(files::File& file) { return files::Sync(file); }
int LogFiles::Close(files::File& file) { return files::Close(file); }
// Takes the host's exclusive lock, which the plain name Lock does not tell. The deletion holds it
// from before its backup copy until after the cut, and gives it up by closing the file, so closing
// that handle early would let an appending run in between.
int LogFiles::Lock(files::File& file) { return files::LockExclusive(file); }
int LogFiles::Erase(const std::string& path) { return files::Erase(path); }
int LogFiles::Rename(const std::string& from, const std::string& to) { return files::Rename(from, to); }
int LogFiles::Link(const std::string& from, const std::string& to) { return files::Link(from, to); }
int LogFiles::CreateNew(const std::string& folder, files::NewFile& file) { return files::CreateNewFile(folder, file); }
int LogFiles::Place(files::NewFile& file, const std::string& path, files::Placement placement) {
  return files::PlaceNewFile(file, path, placement);
}
void LogFiles::Discard(files::NewFile& file) { files::DiscardNewFile(file); }

}  // namespace testlog
