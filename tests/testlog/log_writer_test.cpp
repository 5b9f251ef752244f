/*
 * Checks that appending a drive's result adds exactly one record to the log, and that a failed
 * append leaves the disk as it was. Appends go through the fixture's FaultyFiles, which can run
 * out of room or fail a chosen operation, while the tests prepare and read the file without it.
 * Expected bytes are built from HeaderLines and RecordLines, and a few literal lines pin the text
 * itself. A disk limit has to be lifted with -1 before an append can be expected to succeed.
 */
#include "testlog/log_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "host/files.h"
#include "testlog/log_format.h"
#include "tests/support/faulty_files.h"
#include "tests/support/run_program.h"
#include "tests/testlog/log_test_support.h"

namespace testlog {
namespace {

namespace files = host::files;
using testlog_test::CrLfLines;
using testlog_test::KnownResult;
using testlog_test::ReadFile;
using testlog_test::WriteFile;

// GoogleTest builds a new fixture for each test, so the folder, the limit and the planned faults
// start afresh. Cases looped over inside one test share them, so the loops have to reset what they
// change.
class LogWriterTest : public ::testing::Test {
 protected:
  std::string Log() const { return dir_ / "ratebox.log"; }
  LogWriteResult Append(const measure::DriveResult& result) { return AppendLogRecord(files_, Log(), result); }
  static std::string Record(const measure::DriveResult& result) { return JoinLines(RecordLines(result)); }
  static std::string Header() { return JoinLines(HeaderLines()); }
  testsupport::TempDir dir_;
  testsupport::FaultyFiles files_;   // a disk that fills at disk_limit_bytes
};

TEST_F(LogWriterTest, FirstTestMakesHeaderAndRecord) {
  ASSERT_EQ(Append(KnownResult()).step, LogWriteStep::Done);
  const std::string bytes = ReadFile(Log());
  const std::vector<std::string> lines = CrLfLines(bytes);
  // Five header lines come first, so line n of the record, counted from 0, is at index 5 + n.
  // ASSERT ends the test on a wrong count, before the indexing below.
  ASSERT_EQ(lines.size(), 5u + 143u);
  EXPECT_EQ(lines[0], " Ratebox v2.0 - Data Transfer Rate Test ");
  EXPECT_EQ(lines[1], kNoticeLine);
  EXPECT_EQ(lines[2], kRightsLine);
  EXPECT_EQ(lines[5], "Test Date: Wednesday  2/3/93");
  EXPECT_EQ(lines[13], "   2    1    0.853021     600.220");
  EXPECT_EQ(bytes, Header() + Record(KnownResult()));
  // Every line, the last one too, ends with CR LF and nothing else.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 148);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 148);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
}

TEST_F(LogWriterTest, SecondDriveAppendsWithTheSameDateAndTime) {
  measure::DriveResult second = KnownResult();
  second.drive.letter = 'D';
  second.drive.drive_number = 3;
  second.drive.comment = "(R) ";
  ASSERT_EQ(Append(KnownResult()).step, LogWriteStep::Done);
  ASSERT_EQ(Append(second).step, LogWriteStep::Done);
  const std::vector<std::string> lines = CrLfLines(ReadFile(Log()));
  ASSERT_EQ(lines.size(), 5u + 2 * 143u);
  // The second record starts at 5 + 143 = 148. Index 156 is therefore the counterpart of 13 in the
  // first record, with drive number 3 in place of 2.
  EXPECT_EQ(lines[148], lines[5]);
  EXPECT_EQ(lines[149], lines[6]);
  EXPECT_EQ(lines[150], "Testing drive volume D: ");
  EXPECT_EQ(lines[152], "(R) ");
  EXPECT_EQ(lines[156], "   3    1    0.853021     600.220");
  EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(kTitleLine)), 1);
}

TEST_F(LogWriterTest, TheRecordIsDatedByTheMomentItsRunBegan) {
  measure::DriveResult result = KnownResult();
  // The fourth field is the weekday, 6 for Saturday. The year is printed as 2000 - 1900 = 100 and
  // is not cut to two digits.
  result.run_begun = {2000, 1, 1, 6, 0, 0, 7};
  ASSERT_EQ(Append(result).step, LogWriteStep::Done);
  const std::vector<std::string> lines = CrLfLines(ReadFile(Log()));
  ASSERT_EQ(lines.size(), 148u);
  EXPECT_EQ(lines[5], "Test Date: Saturday  1/1/100");
  EXPECT_EQ(lines[6], "Time:   00:00:07");
}

TEST_F(LogWriterTest, ExistingFileGetsNoHeader) {
  WriteFile(Log(), "kept as it is\r\n");
  ASSERT_EQ(Append(KnownResult()).step, LogWriteStep::Done);
  EXPECT_EQ(ReadFile(Log()), "kept as it is\r\n" + Record(KnownResult()));
}

TEST_F(LogWriterTest, NameIsMatchedWithoutRegardToCase) {
  WriteFile((dir_ / "RATEBOX.LOG"), Header());
  ASSERT_EQ(AppendLogRecord(files_, (dir_ / "ratebox.log"), KnownResult()).step, LogWriteStep::Done);
  EXPECT_EQ(ReadFile((dir_ / "RATEBOX.LOG")), Header() + Record(KnownResult()));
}

TEST_F(LogWriterTest, EndOfFileMarkGivesWayToTheRecord) {
  const std::string old_log = Header() + Record(KnownResult());
  const std::string far_mark = old_log + "\x1a" + std::string(200, 'z');
  struct Case {
    const char* what;
    std::string before, kept;
  };
  // The cut is made at the first mark near the end, so the second case loses 8 bytes, junk
  // included. In far_mark 200 bytes follow the mark, so nothing is cut. The last case ends up
  // empty before the record, yet gets no header because the file existed.
  const Case cases[] = {
      {"a mark at the end", old_log + "\x1a", old_log},
      {"the first of the marks near the end", old_log + "\x1a\x1a junk\x1a", old_log},
      {"a mark more than 128 bytes from the end stays", far_mark, far_mark},
      {"a file of only a mark", "\x1a", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Log(), c.before);
    ASSERT_EQ(Append(KnownResult()).step, LogWriteStep::Done);
    EXPECT_EQ(ReadFile(Log()), c.kept + Record(KnownResult()));
  }
}

TEST_F(LogWriterTest, FullDiskLeavesTheLogAsItWas) {
  const std::string old_log = Header() + Record(KnownResult());
  const int64_t record_bytes = int64_t(Record(KnownResult()).size());
  struct Case {
    const char* what;
    std::string before;
    int64_t room_bytes;   // what the disk takes beyond the old file
  };
  const Case cases[] = {
      {"no room at all", old_log, 0},
      {"half a record of room", old_log, record_bytes / 2},
      {"one byte short", old_log, record_bytes - 1},
      {"a log ending with a mark", old_log + "\x1a", record_bytes / 3},
      {"a mark and bytes after it", old_log + "\x1a tail \x1a", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Log(), c.before);
    // The limit counts from the size before the append, so cutting at a mark gives room back. In
    // the last case 8 bytes go, which leaves 18, still too few for 143 lines.
    files_.disk_limit_bytes = int64_t(c.before.size()) + c.room_bytes;
    const LogWriteResult result = Append(KnownResult());
    files_.disk_limit_bytes = -1;
    EXPECT_EQ(result.step, LogWriteStep::Write);
    EXPECT_EQ(result.code, files::kDiskFull);
    // The old bytes include the mark and what follows it, so undoing means putting the cut bytes
    // back as well as removing the partial record.
    EXPECT_EQ(ReadFile(Log()), c.before);
  }
}

TEST_F(LogWriterTest, FailedSyncIsUndoneToo) {
  WriteFile(Log(), Header());
  files_.faults = {{testsupport::FileOp::Sync, "", {}, 0, files::kWriteFault}};
  const LogWriteResult result = Append(KnownResult());
  EXPECT_EQ(result.step, LogWriteStep::Write);
  EXPECT_EQ(result.code, files::kWriteFault);
  EXPECT_EQ(ReadFile(Log()), Header());
}

TEST_F(LogWriterTest, NewLogThatCannotBeWrittenIsNotLeftBehind) {
  const int64_t header_bytes = int64_t(Header().size());
  // The limits stop the write before the first byte, inside the header, right after the header and
  // inside the record. Each time the new file must go: if it stayed, the next append would take it
  // for an existing log and add no header.
  for (const int64_t limit : {int64_t(0), header_bytes / 2, header_bytes, header_bytes + 100}) {
    SCOPED_TRACE(limit);
    files_.disk_limit_bytes = limit;
    const LogWriteResult result = Append(KnownResult());
    files_.disk_limit_bytes = -1;
    EXPECT_EQ(result.step, LogWriteStep::Write);
    EXPECT_EQ(result.code, files::kDiskFull);
    EXPECT_FALSE(files::Exists(Log()));
    // The next try, with room, starts the log properly.
    ASSERT_EQ(Append(KnownResult()).step, LogWriteStep::Done);
    EXPECT_EQ(ReadFile(Log()), Header() + Record(KnownResult()));
    // Removed so that the next limit also meets a missing log.
    files::Erase(Log());
  }
}

TEST_F(LogWriterTest, LogThatCannotBeOpenedForReadingIsAnOpenFailure) {
  std::filesystem::create_directory(dir_ / "folder.log");
  struct Case {
    std::string path;
    int code;
  };
  const Case cases[] = {
      {dir_ / "missing/ratebox.log", files::kPathNotFound},
      {dir_ / "folder.log", files::kAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const LogWriteResult result = AppendLogRecord(files_, c.path, KnownResult());
    EXPECT_EQ(result.step, LogWriteStep::Open);
    EXPECT_EQ(result.code, c.code);
  }
  EXPECT_FALSE(files::Exists(dir_ / "missing"));
  EXPECT_TRUE(std::filesystem::is_empty(dir_ / "folder.log"));
}

}  // namespace
}  // namespace testlog
