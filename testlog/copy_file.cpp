#include "testlog/copy_file.h"

#include <memory>
#include <new>

#include "host/dos.h"

namespace testlog {

namespace files = host::files;

namespace {
constexpr AnalysisFileOps kPlatformFileOps = {files::Open,  files::ReadBytes, files::WriteBytes,
                                              files::Close, files::Erase,     files::Rename};
}  // namespace

AnalysisFileOps DefaultAnalysisFileOps() { return kPlatformFileOps; }

AnalysisFileOps analysis_file_ops = kPlatformFileOps;

int CopyFile(const std::string& source, const std::string& destination) {
  const AnalysisFileOps& ops = analysis_file_ops;
  if (host::dos::MaxAvail() < kCopyBufferBytes) return kCopyNoMemory;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[kCopyBufferBytes]);
  if (!buffer) return kCopyNoMemory;

  files::File from, to;
  if (ops.open(source, files::OpenMode::Read, from) != files::kOk) return kCopySourceUnopened;
  if (ops.open(destination, files::OpenMode::CreateTruncate, to) != files::kOk) {
    ops.close(from);
    return kCopyDestinationUncreated;
  }
  // A copy that stops early must not stay behind as if it were whole.
  auto give_up = [&](int answer) {
    ops.close(to);
    ops.erase(destination);
    ops.close(from);
    return answer;
  };
  for (;;) {
    size_t got = 0;
    if (ops.read_bytes(from, buffer.get(), kCopyBufferBytes, got) != files::kOk)
      return give_up(kCopySourceUnopened);
    if (got == 0) break;
    if (ops.write_bytes(to, buffer.get(), got) != files::kOk) return give_up(kCopyShortWrite);
  }
  ops.close(from);
  if (ops.close(to) != files::kOk) {
    ops.erase(destination);
    return kCopyShortWrite;
  }
  return kCopyDone;
}

}  // namespace testlog
