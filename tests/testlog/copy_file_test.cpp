/*
 * Checks the log's file copy on real files in a temporary folder, reached through a file layer
 * that notes the size of each write and fails on request. A good copy must match byte for byte and
 * go out in pieces of at most 2048 bytes; a failed one must leave no backup and an untouched
 * source.
 */
#include "testlog/copy_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "pc/dos.h"
#include "tests/support/faulty_files.h"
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
  // The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte 2048
  // is 8, so swapped or repeated 2048-byte pieces show up.
  for (size_t i = 0; i < count; ++i) bytes[i] = char((i * 37 + i / 251) & 0xFF);
  return bytes;
}

using testsupport::FileOp;

class CopyFileTest : public ::testing::Test {
 protected:
  // Runs even when a test stops early, so a memory limit cannot reach the next test.
  void TearDown() override { pc::dos::SetFreeMemory(nullptr); }
  int Copy(const std::string& source, const std::string& destination) {
    return CopyFile(files_, source, destination);
  }
  testsupport::FaultyFiles files_;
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
    // The sizes pile up over copies, so each case starts afresh.
    files_.write_sizes.clear();
    WriteFile(Source(), Bytes(c.bytes));
    // Its 47 bytes would leave a tail behind the 0 and 1 byte copies if the destination were not
    // cut first.
    WriteFile(Backup(), "an older backup, longer than some of the copies");
    EXPECT_EQ(Copy(Source(), Backup()), kCopyDone);
    EXPECT_EQ(ReadFile(Backup()), Bytes(c.bytes));
    EXPECT_EQ(files_.write_sizes, c.writes);
  }
}

TEST_F(CopyFileTest, ShortWriteErasesTheDestination) {
  WriteFile(Source(), Bytes(5000));
  // 5000 bytes need three writes, so a full disk can strike with part of the backup already
  // written.
  files_.faults = {{FileOp::Write, "", {}, 2, files::kDiskFull}};
  EXPECT_EQ(Copy(Source(), Backup()), kCopyShortWrite);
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
    EXPECT_EQ(Copy(c.source, c.destination), c.answer);
    EXPECT_FALSE(std::filesystem::exists(Backup()));
  }
  // 1000 bytes are fewer than one 2048-byte piece.
  pc::dos::SetFreeMemory(&little_memory);
  EXPECT_EQ(Copy(Source(), Backup()), kCopyNoMemory);
  EXPECT_FALSE(std::filesystem::exists(Backup()));
  // Lifted first, or the lack of memory could hide the read fault below.
  pc::dos::SetFreeMemory(nullptr);
  // A source that cannot be read to its end gives no backup either.
  files_.faults = {{FileOp::Read, "", {}, 0, files::kReadFault}};
  EXPECT_EQ(Copy(Source(), Backup()), kCopySourceUnopened);
  EXPECT_FALSE(std::filesystem::exists(Backup()));
  // Checked last, so it covers all five failures above.
  EXPECT_EQ(ReadFile(Source()), Bytes(3000));
}

}  // namespace
}  // namespace testlog
