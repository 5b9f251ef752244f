#include "testlog/copy_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "host/dos.h"
#include "tests/support/run_program.h"
#include "tests/testlog/log_test_support.h"

namespace testlog {
namespace {

namespace files = host::files;
using testlog_test::ReadFile;
using testlog_test::WriteFile;

// Bytes of every value, the line ends and the end-of-file mark among them.
std::string Bytes(size_t count) {
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; ++i) bytes[i] = char((i * 37 + i / 251) & 0xFF);
  return bytes;
}

std::vector<size_t> write_sizes;
int fail_write_number = 0;   // the write that falls short (1-based), 0 for none
int RecordedWrite(files::File& file, const void* bytes, size_t count) {
  write_sizes.push_back(count);
  if (int(write_sizes.size()) == fail_write_number) {
    files::WriteBytes(file, bytes, count / 2);
    return files::kDiskFull;
  }
  return files::WriteBytes(file, bytes, count);
}
int FailingRead(files::File&, void*, size_t, size_t& got) {
  got = 0;
  return files::kReadFault;
}

class CopyFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_sizes.clear();
    fail_write_number = 0;
    analysis_file_ops.write_bytes = RecordedWrite;
  }
  void TearDown() override {
    analysis_file_ops = DefaultAnalysisFileOps();
    host::dos::SetFreeMemory(nullptr);
  }
  std::string Source() const { return dir_ / "ratebox.log"; }
  std::string Backup() const { return dir_ / "ratebox.BAK"; }
  testsupport::TempDir dir_;
};

TEST_F(CopyFileTest, CopiesEveryByteThroughTheBuffer) {
  const struct {
    size_t bytes;
    std::vector<size_t> writes;
  } cases[] = {{0, {}}, {1, {1}}, {2048, {2048}}, {2049, {2048, 1}}, {5000, {2048, 2048, 904}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    write_sizes.clear();
    WriteFile(Source(), Bytes(c.bytes));
    WriteFile(Backup(), "an older backup, longer than some of the copies");
    EXPECT_EQ(CopyFile(Source(), Backup()), kCopyDone);
    EXPECT_EQ(ReadFile(Backup()), Bytes(c.bytes));
    EXPECT_EQ(write_sizes, c.writes);
  }
}

TEST_F(CopyFileTest, ShortWriteErasesTheDestination) {
  WriteFile(Source(), Bytes(5000));
  fail_write_number = 2;
  EXPECT_EQ(CopyFile(Source(), Backup()), kCopyShortWrite);
  EXPECT_FALSE(std::filesystem::exists(Backup()));
  EXPECT_EQ(ReadFile(Source()), Bytes(5000));
}

TEST_F(CopyFileTest, FailuresLeaveNoDestination) {
  WriteFile(Source(), Bytes(3000));
  const uint32_t little_memory = 1000;
  const struct {
    const char* what;
    std::string source, destination;
    int answer;
  } cases[] = {
      {"no source", dir_ / "missing.log", Backup(), kCopySourceUnopened},
      {"no folder for the destination", Source(), dir_ / "missing/ratebox.BAK", kCopyDestinationUncreated},
      {"the destination is a folder", Source(), dir_.path(), kCopyDestinationUncreated},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CopyFile(c.source, c.destination), c.answer);
    EXPECT_FALSE(std::filesystem::exists(Backup()));
  }
  host::dos::SetFreeMemory(&little_memory);
  EXPECT_EQ(CopyFile(Source(), Backup()), kCopyNoMemory);
  EXPECT_FALSE(std::filesystem::exists(Backup()));
  host::dos::SetFreeMemory(nullptr);
  // A source that cannot be read to its end gives no backup either.
  analysis_file_ops.read_bytes = FailingRead;
  EXPECT_EQ(CopyFile(Source(), Backup()), kCopySourceUnopened);
  EXPECT_FALSE(std::filesystem::exists(Backup()));
  EXPECT_EQ(ReadFile(Source()), Bytes(3000));
}

}  // namespace
}  // namespace testlog
