// The log's files against planted names, other runs appending at once, and
// kills at every step: the log's name always holds a whole log, a file
// another name points to is never written, and no work file stays behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "host/whole_file.h"
#include "testlog/log_deletion.h"
#include "tests/support/limited_child.h"
#include "tests/testlog/analysis_test_support.h"

namespace testlog {
namespace {

namespace files = host::files;
namespace fs = std::filesystem;
using analysis_test::Header;
using analysis_test::LoggedCurve;
using analysis_test::LoggedRecord;
using analysis_test::WriteLog;
using testlog_test::ReadFile;
using testlog_test::WriteFile;
using testsupport::FileOp;

std::string Records(int from, int to) {
  std::string text;
  for (int k = from; k < to; ++k) text += LoggedRecord(k);
  return text;
}

size_t Hash(const std::string& path) { return std::hash<std::string>{}(ReadFile(path)); }

bool IsPlainFileWithOneName(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
}

std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class LogSafety : public analysis_test::AnalysisTest {
 protected:
  std::string Log() const { return Work("three.log"); }
  std::string Backup() const { return Work("three.BAK"); }
  // Enough Enters for any notice that waits, so that a faulty deletion
  // shows on the files instead of ending on "keys exhausted".
  int Delete() {
    Keys("<Enter><Enter><Enter><Enter>");
    return DeleteLastTest(files_, Log(), "three.BAK");
  }
};

// Names the program's work and backup files had, or could be guessed to
// have, planted as links before the run: the file they point to (another
// user's, mode 600) keeps its bytes, the log is never replaced by a link,
// and the backup is a whole copy of its own.
TEST_F(LogSafety, PlantedNamesAreNeverFollowed) {
  const std::string target = Work("owned.dat");
  const struct {
    const char* what;
    std::vector<std::string> planted;   // links to owned.dat (the log's own name: a link to the log)
    bool new_log;                       // the run starts a new log instead of deleting
  } cases[] = {
      {"the backup's name links to the log", {"three.BAK=three.log"}, false},
      {"the backup's name links to another's file", {"three.BAK"}, false},
      {"the rewrite's name links to another's file", {"three.$$$"}, false},
      {"a new log's temporary name links to another's file", {"fresh.log.~" + std::to_string(::getpid())}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& name : Names(Work(""))) fs::remove(Work(name));
    WriteFile(target, "another user's secret\n");
    ::chmod(target.c_str(), 0600);
    const size_t target_hash = Hash(target);
    WriteLog(Log(), 3);
    const std::string log = ReadFile(Log());
    for (const std::string& plant : c.planted) {
      const size_t equals = plant.find('=');
      const std::string name = plant.substr(0, equals);
      fs::create_symlink(equals == std::string::npos ? "owned.dat" : plant.substr(equals + 1), Work(name));
    }
    if (c.new_log) {
      ASSERT_EQ(AppendLogRecord(files_, Work("fresh.log"), LoggedCurve(0)).step, LogWriteStep::Done);
      EXPECT_TRUE(IsPlainFileWithOneName(Work("fresh.log")));
      EXPECT_EQ(ReadFile(Work("fresh.log")), Header() + LoggedRecord(0));
    } else {
      Delete();
      EXPECT_TRUE(IsPlainFileWithOneName(Log()));
      EXPECT_TRUE(ReadFile(Log()) == Header() + Records(0, 2)) << "the log lost more than its last test";
      EXPECT_TRUE(IsPlainFileWithOneName(Backup()));
      EXPECT_TRUE(ReadFile(Backup()) == log) << "the backup is not the whole log";
    }
    EXPECT_EQ(Hash(target), target_hash) << "a planted link was written through";
  }
}

// True once the process waits for a lock (the kernel lists it as blocked).
bool WaitsForALock(pid_t pid) {
  std::ifstream locks("/proc/locks");
  std::string line;
  const std::string pid_text = " " + std::to_string(pid) + " ";
  while (std::getline(locks, line))
    if (line.find("->") != std::string::npos && line.find(pid_text) != std::string::npos) return true;
  return false;
}

// Another run appends while the deletion runs (here: once the backup is
// made): its record is kept, and the test removed is the one that was last
// when the deletion began.
TEST_F(LogSafety, AnAppendDuringTheDeletionIsKept) {
  WriteLog(Log(), 3);
  pid_t appender = -1;
  testsupport::FileFault meanwhile{FileOp::Open, ".BAK", files::OpenMode::Read, 1};
  meanwhile.action = testsupport::FaultAction::CallFirst;
  meanwhile.first = [&] {
    appender = ::fork();
    if (appender == 0) {
      // Another program: none of the deletion's open files (its lock among
      // them) comes along.
      for (int fd = 3; fd < 1024; ++fd) ::close(fd);
      LogFiles platform;
      _exit(AppendLogRecord(platform, Log(), LoggedCurve(7)).step == LogWriteStep::Done ? 0 : 1);
    }
    // Until it has appended, or waits for the log's lock.
    int status = 0;
    while (::waitpid(appender, &status, WNOHANG) == 0 && !WaitsForALock(appender)) ::usleep(1000);
  };
  files_.faults = {meanwhile};
  Delete();
  ASSERT_GT(appender, 0);
  int status = 0;
  ::waitpid(appender, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(ReadFile(Log()) == Header() + Records(0, 2) + LoggedRecord(7))
      << "the appended record or the kept tests were lost";
}

// A kill before or after each file operation, walked call by call until the
// operation runs to its end: the log's name holds a whole log (the old or
// the new one) with no second name, the backup is whole or not there, and
// once the next run has started in the folder no work file is left.
TEST_F(LogSafety, AKillAtAnyStepLeavesAWholeLog) {
  const std::string old_log = Header() + Records(0, 3);
  const struct {
    const char* what;
    std::string log_before;                  // "" no log yet
    std::function<void(LogFiles&)> operation;
    std::set<std::string> wholes;            // what the log's name may hold
  } cases[] = {
      {"deleting the last test", old_log, [&](LogFiles& f) { DeleteLastTest(f, Log(), "three.BAK"); },
       {old_log, Header() + Records(0, 2)}},
      {"starting a new log", "", [&](LogFiles& f) { AppendLogRecord(f, Log(), LoggedCurve(0)); },
       {Header(), Header() + LoggedRecord(0)}},
  };
  constexpr int kMostCalls = 200;   // far more than any operation of the log makes
  for (const auto& c : cases) {
    bool finished = false;
    for (int call = 1; !finished && call <= kMostCalls; ++call) {
      for (const bool after : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + ", killed " + (after ? "after" : "before") + " call " +
                     std::to_string(call));
        for (const std::string& name : Names(Work(""))) fs::remove(Work(name));
        if (!c.log_before.empty()) WriteFile(Log(), c.log_before);
        files_.kill_at_call = call;
        files_.kill_after = after;
        Keys("<Enter><Enter><Enter><Enter>");
        const int ended = testsupport::RunInChild([&] {
          c.operation(files_);
          return 0;
        });
        files_.kill_at_call = 0;
        if (ended == 0) {   // the operation ran to its end before that call
          finished = true;
          break;
        }
        ASSERT_EQ(ended, 128 + SIGKILL);
        if (fs::exists(Log()) || !c.log_before.empty()) {
          EXPECT_TRUE(IsPlainFileWithOneName(Log()));
          EXPECT_TRUE(c.wholes.count(ReadFile(Log()))) << "the log's name holds no whole log";
        }
        if (fs::exists(Backup())) {
          EXPECT_TRUE(ReadFile(Backup()) == old_log) << "a partial backup";
        }
        files::ClearStaleWorkFiles(Work(""));   // the next run in the folder
        for (const std::string& name : Names(Work("")))
          EXPECT_TRUE(name == "three.log" || name == "three.BAK") << name << " was left behind";
      }
    }
    EXPECT_TRUE(finished) << c.what;
  }
}

// The same, at the named steps of the two operations: each row kills the
// process just before or just after one step.
TEST_F(LogSafety, KillPoints) {
  using testsupport::FaultAction;
  const std::string old_log = Header() + Records(0, 3);
  const std::string backup_file = std::string("./") + testsupport::kNewFile;
  const std::set<std::string> deletion_wholes = {old_log, Header() + Records(0, 2)};
  const std::set<std::string> creation_wholes = {Header(), Header() + LoggedRecord(0)};
  const struct {
    const char* step;
    bool deletion;   // else a new log's creation
    FileOp op;
    std::string name_end;
    FaultAction when;
  } kill_points[] = {
      {"the deletion has the log's lock", true, FileOp::Lock, ".log", FaultAction::KillAfter},
      {"the backup is being written", true, FileOp::Write, backup_file, FaultAction::KillAfter},
      {"the backup is whole, not yet named", true, FileOp::Place, "three.BAK", FaultAction::KillBefore},
      {"the backup has taken its name", true, FileOp::Place, "three.BAK", FaultAction::KillAfter},
      {"the backup is whole, the log not yet cut", true, FileOp::Truncate, ".log", FaultAction::KillBefore},
      {"the log is cut, not yet flushed", true, FileOp::Truncate, ".log", FaultAction::KillAfter},
      {"the cut log is flushed, the lock still held", true, FileOp::Sync, ".log", FaultAction::KillAfter},
      {"a new log's header is written, unnamed", false, FileOp::Write, std::string("/") + testsupport::kNewFile,
       FaultAction::KillAfter},
      {"the header is whole, not yet linked in", false, FileOp::Place, ".log", FaultAction::KillBefore},
      {"the header is linked in, no record yet", false, FileOp::Place, ".log", FaultAction::KillAfter},
      {"the record is written, not yet flushed", false, FileOp::Sync, ".log", FaultAction::KillBefore},
  };
  for (const auto& k : kill_points) {
    SCOPED_TRACE(k.step);
    for (const std::string& name : Names(Work(""))) fs::remove(Work(name));
    if (k.deletion) WriteFile(Log(), old_log);
    testsupport::FileFault kill{k.op, k.name_end, {}, 1};
    kill.action = k.when;
    files_.faults = {kill};
    Keys("<Enter><Enter><Enter><Enter>");
    const int ended = testsupport::RunInChild([&] {
      if (k.deletion) DeleteLastTest(files_, Log(), "three.BAK");
      else AppendLogRecord(files_, Log(), LoggedCurve(0));
      return 0;
    });
    files_.faults.clear();
    ASSERT_EQ(ended, 128 + SIGKILL) << "the step was never reached";
    if (fs::exists(Log()) || k.deletion) {
      EXPECT_TRUE(IsPlainFileWithOneName(Log()));
      EXPECT_TRUE((k.deletion ? deletion_wholes : creation_wholes).count(ReadFile(Log())))
          << "the log's name holds no whole log";
    }
    if (fs::exists(Backup())) {
      EXPECT_TRUE(ReadFile(Backup()) == old_log) << "a partial backup";
    }
    files::ClearStaleWorkFiles(Work(""));   // the next run in the folder
    for (const std::string& name : Names(Work("")))
      EXPECT_TRUE(name == "three.log" || name == "three.BAK") << name << " was left behind";
  }
}

// The deletion keeps every byte of the kept records as they were, line
// ends included, whatever ends the log's lines.
TEST_F(LogSafety, TheDeletionKeepsTheLineEndsOfTheKeptRecords) {
  auto lf_only = [](std::string text) {
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
    return text;
  };
  const struct {
    const char* what;
    std::string log;
  } cases[] = {
      {"LF only", lf_only(Header() + Records(0, 3))},
      {"mixed", Header() + lf_only(Records(0, 1)) + Records(1, 2) + lf_only(Records(2, 3))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Log(), c.log);
    Delete();
    const std::string kept = c.log.substr(0, c.log.rfind("Test Date:"));
    EXPECT_TRUE(ReadFile(Log()) == kept) << "the kept records changed";
  }
}

// A log whose name has become a link since the run began is not written
// through it: the append stops as for a log that cannot be opened.
TEST_F(LogSafety, ALogThatBecameALinkIsNotWrittenThrough) {
  WriteFile(Work("real.log"), Header());
  fs::create_symlink("real.log", Work("linked.log"));
  const LogWriteResult result = AppendLogRecord(files_, Work("linked.log"), LoggedCurve(0));
  EXPECT_EQ(result.step, LogWriteStep::Open);
  EXPECT_EQ(ReadFile(Work("real.log")), Header());
  EXPECT_TRUE(fs::is_symlink(Work("linked.log")));
}

}  // namespace
}  // namespace testlog
