/*
 * Checks that removing the last test of a log cuts away its record, keeps the bytes before it and
 * leaves a whole copy of the old log as a backup. Some tests type their way through the whole
 * analysis, the others call the deletion directly with keys queued beforehand. Both then compare
 * the bytes of log and backup and look for messages on the console screen. Faults armed in the
 * shared file layer make a chosen step fail. Screen, faults and folder outlive a single case, so
 * the loops reset what a later case would otherwise see.
 */
#include "testlog/log_deletion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "host/whole_file.h"
#include "tests/testlog/analysis_test_support.h"
#include "tests/testlog/log_test_support.h"
#include "testlog/log_format.h"
#include "testlog/log_reading.h"

namespace testlog {
namespace {

namespace files = host::files;
namespace fs = std::filesystem;
using analysis_test::AnalysisTest;
using analysis_test::Header;
using analysis_test::LoggedRecord;
using analysis_test::ScreenShows;
using analysis_test::WriteLog;
using testlog_test::ReadFile;
using testlog_test::WriteFile;

// Joins the records from "from" up to but not including "to", counted from 0: Records(0, 2) is
// tests 1 and 2, and Records(1, 2) is test 2 alone.
std::string Records(int from, int to) {
  std::string text;
  for (int k = from; k < to; ++k) text += LoggedRecord(k);
  return text;
}

class LogDeletion : public AnalysisTest {
 protected:
  // The backup's name is handed to the deletion without a folder, so finding it under Work()
  // relies on the work folder being the current directory.
  std::string Log() const { return Work("three.log"); }
  std::string Backup() const { return Work("three.BAK"); }
  // Whether a work file of the program is left in the folder.
  static bool WorkFileLeft(const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(folder))
      if (files::IsWorkFileName(entry.path().filename().string())) return true;
    return false;
  }
  // The keys have to be queued before the call, because a notice may wait for Enter. The answer is
  // 0 when the analysis can go on, otherwise the DOS code of a log that could not be read.
  int Delete(const std::string& keys = "") {
    Keys(keys);
    return DeleteLastTest(files_, Log(), "three.BAK");
  }
};

TEST_F(LogDeletion, DOnTheSecondPassRemovesTheLastTestAndKeepsTheFullLogAsBackup) {
  std::filesystem::create_directories(Work("logs"));
  WriteLog(Work("logs/three.log"), 3);
  const std::string before = ReadFile(Work("logs/three.log"));
  // Into logs/, pick three.log, graph test 1, leave the graph, then "D".
  Analyze("<Down><Enter><Enter>G1<Enter><Esc>d");
  EXPECT_EQ(ReadFile(Work("logs/three.log")), Header() + Records(0, 2));
  EXPECT_EQ(ReadFile(Work("three.BAK")), before);   // in the current directory
  EXPECT_FALSE(WorkFileLeft(Work("logs")));
  EXPECT_TRUE(ScreenShows(" Please wait.... creating backup of log."));
  EXPECT_TRUE(ScreenShows(" Please wait.... reading log."));
  EXPECT_TRUE(ScreenShows(" last test begin line number: 292"));
  EXPECT_TRUE(ScreenShows(" Please wait.... Removing test number 3 from the log."));
}

TEST_F(LogDeletion, RemovesExactlyTheLogsLastTest) {
  // The last record of the third case lost its table heading: it is no test,
  // and goes with the test before it.
  std::string cut_record = LoggedRecord(2);
  // The two blanks in "drive  SPB" matter: they tell the table heading from the earlier "Testing
  // drive volume" line, so the cut falls right before the table.
  cut_record.resize(cut_record.find("drive  SPB"));
  const struct {
    const char* what;
    std::string log, left;
    // The line where the removed test's date stands: 5 + 143 + 1 = 149 for the second test, 5 + 36
    // * 143 + 1 = 5154 for the 37th.
    const char* begin_line;
    const char* number;
  } cases[] = {
      {"the only test", Header() + Records(0, 1), Header(), "6", "1"},
      {"37 tests, past the 35 listed", Header() + Records(0, 37), Header() + Records(0, 36), "5154", "37"},
      {"a block without its table after the last test", Header() + Records(0, 2) + cut_record,
       Header() + Records(0, 1), "149", "2"},
      {"a log ending in an end-of-file mark", Header() + Records(0, 2) + "\x1a", Header() + Records(0, 1), "149",
       "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Log(), c.log);
    // Without a clear screen, a message left by the case before could satisfy the checks below.
    pc::con::ClrScr();
    Delete();   // no key: the deletion never pauses
    EXPECT_EQ(ReadFile(Log()), c.left);
    // The backup of the case before still lies here, so this also shows that a new deletion
    // replaces an older backup. The copy includes the bytes after the last test, such as the
    // end-of-file mark.
    EXPECT_EQ(ReadFile(Backup()), c.log);
    EXPECT_TRUE(ScreenShows(std::string(" last test begin line number: ") + c.begin_line));
    EXPECT_TRUE(ScreenShows(std::string(" Please wait.... Removing test number ") + c.number + " from the log."));
  }
}

// The reader takes a drive line's words and marks from the whole line,
// however long, and a deletion keeps every byte of the tests before the last.
TEST_F(LogDeletion, ARecordCarryingEveryMarkSurvivesTheDeletionOfTheNextWhole) {
  const std::string every_mark = JoinLines(RecordLines(testlog_test::EveryMarkResult()));
  const std::string drive_line = DriveLineText(testlog_test::EveryMarkResult());
  ASSERT_GT(drive_line.size(), 80u) << "a line longer than the reader judges others by";
  WriteFile(Log(), Header() + every_mark + LoggedRecord(1));
  pc::con::ClrScr();
  Delete();
  EXPECT_EQ(ReadFile(Log()), Header() + every_mark);

  const LogReading reading = ReadLog(files_, Log(), LogReadPurpose::Deletion);
  ASSERT_EQ(reading.tests.size(), 1u);
  EXPECT_EQ(reading.tests[0].drive, "C:");
  // The words are what follows the letter, colon and blank up to the line's end, with the closing
  // "[unsteady]" still among them, although that mark also sets its own flag.
  EXPECT_EQ(reading.tests[0].drive_words, drive_line.substr(std::string("Testing drive volume C: ").size()));
  EXPECT_TRUE(reading.tests[0].unsteady);
  for (const char* mark : {"median of passes", "passes made as sweeps", "read through the system cache",
                           "image with holes read as zeros", "65536-byte sectors"})
    EXPECT_NE(reading.tests[0].drive_words.find(mark), std::string::npos) << mark;
}

TEST_F(LogDeletion, LogWithoutATestToRemoveIsLeftAsItIs) {
  std::string dateless = LoggedRecord(1);
  // The 2 takes the CR LF along with the date, so the record starts at its "Time:" line instead of
  // with an empty line.
  dateless.erase(0, dateless.find("\r\n") + 2);
  const struct {
    const char* what;
    // In the last case reading stops at the mark, so test 1 looks like the last one although test
    // 2 stands behind it; the deletion refuses rather than cut there.
    std::string log, message;
  } cases[] = {
      {"no test", Header() + "a line\r\nanother\r\n", " The log holds no test. Nothing was removed."},
      {"the last test has no date line", Header() + Records(0, 1) + dateless,
       " The last test of the log has no \"Test Date:\" line. Nothing was removed."},
      {"a test after an end-of-file mark", Header() + Records(0, 1) + "\x1a" + std::string(200, ' ') + Records(1, 2),
       " The log goes on after an end-of-file mark (character 26). Nothing was removed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Log(), c.log);
    pc::con::ClrScr();
    Delete("x<Enter>");   // the notice waits for Enter
    EXPECT_EQ(ReadFile(Log()), c.log);
    EXPECT_TRUE(ScreenShows(c.message));
    // The refusal has to come before the removal is announced, or the screen would claim a change
    // that was not made.
    EXPECT_FALSE(ScreenShows("Removing test number"));
  }
}

using testsupport::FileFault;
using testsupport::FileOp;

TEST_F(LogDeletion, AFailedStepLeavesTheLogAsItWasAndSaysWhy) {
  using files::OpenMode;
  constexpr OpenMode kRead = OpenMode::Read;
  constexpr FileOp kOpen = FileOp::Open, kWrite = FileOp::Write, kCreate = FileOp::CreateNew;
  const std::string backup_file = std::string("./") + testsupport::kNewFile;   // in the current folder
  // The counts in the faults follow the order in which the deletion opens the log: once for
  // reading and writing, then for reading to copy it (1), to list its tests (2) and to check it
  // before the cut (3). A new open for reading among these shifts the counts. Code 2 means not
  // found, and its messages differ from those of code 5.
  const struct {
    const char* what;
    FileFault fault;
    const char* message;
    // Up to naming the finished copy, a failure leaves no backup; from reading the log on, the
    // backup is in place and stays there.
    bool backup_made;
    const char* keys;
  } cases[] = {
      {"the log cannot be opened", {kOpen, ".log", OpenMode::ReadWrite, 1, 5}, " Error opening Log File.", false, ""},
      {"the log cannot be copied", {kOpen, ".log", kRead, 1, 5}, " Error opening Log File.", false, ""},
      {"the backup cannot be created", {kCreate, ".", {}, 1, 5}, " Error opening BAK File.", false, ""},
      {"the backup cannot be written", {kWrite, backup_file, {}, 1, 101}, " Error in writing to BAK File.", false,
       ""},
      {"the backup cannot be flushed or named", {FileOp::Place, ".BAK", {}, 1, 5}, " Error in writing to BAK File.",
       false, ""},
      {"the log is gone when read", {kOpen, ".log", kRead, 2, 2}, "Sorry... Ratebox.log not found.", true,
       "<Enter>"},
      {"the log is gone when checked", {kOpen, ".log", kRead, 3, 2}, " Could not find Log file. Procedure aborted.",
       true, ""},
      {"the log cannot be checked", {kOpen, ".log", kRead, 3, 5}, " File Error = 5. Procedure aborted.", true, ""},
      {"the backup is gone when checked", {kOpen, ".BAK", kRead, 1, 2},
       " Could not find BAK file. Procedure aborted.", true, ""},
      {"the backup cannot be checked", {kOpen, ".BAK", kRead, 1, 5}, " File Error = 5. Procedure aborted.", true,
       ""},
      {"the log cannot be cut", {FileOp::Truncate, ".log", {}, 1, 5}, " File Error = 5. Procedure aborted.", true,
       ""},
  };
  const std::string log = Header() + Records(0, 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Log(), log);
    // A backup kept from an earlier case would hide one that was not made, or fail the check that
    // none exists.
    std::filesystem::remove(Backup());
    pc::con::ClrScr();
    files_.faults = {c.fault};
    EXPECT_EQ(Delete(c.keys), 0) << "the analysis goes on";
    // Shows that the deletion got as far as the step meant: a fault with nth 3 needs three
    // matching opens.
    EXPECT_EQ(files_.faults[0].seen >= c.fault.nth, true) << "the fault was never reached";
    EXPECT_EQ(ReadFile(Log()), log);
    EXPECT_TRUE(ScreenShows(c.message));
    EXPECT_FALSE(WorkFileLeft(Work("")));
    if (c.backup_made) {
      EXPECT_EQ(ReadFile(Backup()), log);
    } else {
      EXPECT_FALSE(std::filesystem::exists(Backup()));
    }
  }
}

// A log that is there but cannot be opened when it is read ends the
// analysis with the DOS code, for the program to stop on.
TEST_F(LogDeletion, ALogThatCannotBeReadAnswersItsCode) {
  const std::string log = Header() + Records(0, 3);
  WriteFile(Log(), log);
  // The same second open for reading as in the "gone when read" case, but with code 5 instead of
  // 2: no notice and no wait for Enter, just the code as the answer. The backup is already
  // complete by then.
  files_.faults = {{FileOp::Open, ".log", files::OpenMode::Read, 2, 5}};
  EXPECT_EQ(Delete(), 5);
  EXPECT_EQ(ReadFile(Log()), log);
  EXPECT_EQ(ReadFile(Backup()), log);
  EXPECT_FALSE(ScreenShows("File error"));
}

TEST_F(LogDeletion, NoMemoryForTheCopyStopsBeforeAnything) {
  WriteLog(Log(), 2);
  const std::string log = ReadFile(Log());
  const uint32_t little_memory = 2047;
  pc::dos::SetFreeMemory(&little_memory);
  Delete();
  EXPECT_TRUE(ScreenShows(" Out of memory."));
  EXPECT_EQ(ReadFile(Log()), log);
  EXPECT_FALSE(std::filesystem::exists(Backup()));
}

// The log is cut in place once its backup is whole; when the cut cannot be
// flushed the deletion says so, and the backup holds the whole old log.
TEST_F(LogDeletion, ACutThatCannotBeFlushedSaysSoAndTheBackupHoldsTheLog) {
  WriteLog(Log(), 3);
  const std::string log = ReadFile(Log());
  files_.faults = {{FileOp::Sync, ".log", {}, 1, 5}};
  Delete();
  EXPECT_TRUE(ScreenShows(" File Error = 5. Procedure aborted."));
  EXPECT_EQ(ReadFile(Backup()), log);
  // The log may or may not be shorter after the failed flush, so it is compared with as much of
  // the old log as it still holds; either way it must be an unchanged beginning.
  EXPECT_EQ(log.substr(0, ReadFile(Log()).size()), ReadFile(Log())) << "the kept bytes changed";
  EXPECT_FALSE(WorkFileLeft(Work("")));
}

size_t Hash(const std::string& path) { return std::hash<std::string>{}(ReadFile(path)); }

// The bytes of every backup in the folder, by name.
std::map<std::string, std::string> Backups(const std::string& folder) {
  std::map<std::string, std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The length test also keeps size() - 4 from wrapping around on names shorter than four
    // characters.
    if (name.size() > 4 && name.substr(name.size() - 4) == ".BAK") found[name] = ReadFile(entry.path().string());
  }
  return found;
}

// Logs whose names share their first eight characters each keep their own
// backup: after the last test
// of each is removed, every test is still in a file. An 8.3 name alone in
// its folder keeps NAME.BAK.
TEST_F(LogDeletion, EachLogKeepsABackupOfItsOwn) {
  struct Case {
    std::vector<std::string> logs;          // sorted as the picker lists them
    std::vector<std::string> backup_names;  // what each log's backup is called
  };
  // "speedtes" has eight characters and keeps the short backup name; "speedtest" has nine, so
  // ".BAK" goes after its whole name.
  const std::vector<Case> cases = {
      {{"speedtest1.log", "speedtest2.log"}, {"speedtest1.log.BAK", "speedtest2.log.BAK"}},
      {{"speedtes.log", "speedtest.log"}, {"speedtes.BAK", "speedtest.log.BAK"}},
      {{"alone.log"}, {"alone.BAK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logs[0]);
    std::map<std::string, std::string> full_logs;   // what each log held before
    for (size_t i = 0; i < c.logs.size(); ++i) {
      // The logs get different numbers of tests, 2 and then 3, so a backup made from the wrong log
      // cannot pass for the right one.
      WriteLog(Work(c.logs[i]), int(2 + i));
      full_logs[c.logs[i]] = ReadFile(Work(c.logs[i]));
    }
    for (size_t i = 0; i < c.logs.size(); ++i) {
      const size_t before = Hash(Work(c.logs[i]));
      std::string keys;
      // One step down per log before it: the backup left by the first deletion must not shift the
      // second log's place in the picker.
      for (size_t down = 0; down < i; ++down) keys += "<Down>";
      Analyze(keys + "<Enter><Enter>G1<Enter><Esc>d");
      EXPECT_NE(Hash(Work(c.logs[i])), before) << c.logs[i] << " lost its last test";
    }
    const std::map<std::string, std::string> backups = Backups(Work(""));
    ASSERT_EQ(backups.size(), c.logs.size());
    for (size_t i = 0; i < c.logs.size(); ++i) {
      ASSERT_TRUE(backups.count(c.backup_names[i])) << c.backup_names[i];
      EXPECT_EQ(backups.at(c.backup_names[i]), full_logs[c.logs[i]]) << c.logs[i];
    }
    // The next case counts the backups and needs its logs alone in the folder.
    for (const auto& entry : std::filesystem::directory_iterator(Work(""))) std::filesystem::remove(entry.path());
  }
}

}  // namespace
}  // namespace testlog
