// A measured drive's record on its way to the outputs: what the log gets
// from it, which records go nowhere, and the stops of a log that fails.
#include "app/output_wiring.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "frontend/snap.h"
#include "host/files.h"
#include "app/platform_options.h"
#include "host/shutdown.h"
#include "testlog/log_format.h"
#include "testlog/log_writer.h"
#include "tests/measure/measure_fixture.h"
#include "tests/support/faulty_files.h"
#include "tests/support/run_program.h"
#include "tests/testlog/log_test_support.h"
#include "tests/support/program_end.h"
#include "tests/support/results_schema.h"
#include "pc/machine_clock.h"

namespace {

namespace files = host::files;
// The run begins on Wednesday 2/3/93 at 09:05:03.
const host::clock::DateTime kRunBegun{1993, 2, 3, 3, 9, 5, 3};
using testlog_test::CrLfLines;
using testlog_test::KnownResult;
using testlog_test::ReadFile;

// Fixture for tests that hand measured or ready-made records to the outputs. Each test has its own
// temporary folder with the log's name in it, and a clock held at kRunBegun, so dates and times
// can be compared as exact text. A test that wants a log through Outputs() turns log_on on itself;
// here only the name is set.
class OutputWiringTest : public measuretest::MeasureTest {
 protected:
  void SetUp() override {
    MeasureTest::SetUp();
    program.settings.log_file_name = dir_ / "ratebox.log";
    // The clock is handed a pointer, and a later change to the object behind it shows in the time
    // that is read. A test can therefore move time by pointing the clock at a DateTime of its own.
    pc::clock::SetFixedNow(&kRunBegun);
  }
  void TearDown() override {
    // The held time belongs to one test: without this the clock would still point at that test's
    // DateTime when the next one starts.
    pc::clock::SetFixedNow(nullptr);
    MeasureTest::TearDown();
  }
  // The outputs as the run builds them, over the program's records.
  app::RunOutputs Outputs() {
    return app::RunOutputs(program.configuration, program.settings, program.outcome, program.log);
  }
  testsupport::TempDir dir_;
};

TEST_F(OutputWiringTest, TheLogGetsWhatTheRecordOfEachMeasuredDriveCarries) {
  auto drives = measuretest::InstallTestDrives({{'C', 40000}, {'D', 20000}});
  // The cost depends on the count alone and differs between the drives: a count of 10 costs 0.6 ms
  // on the first and 1.2 ms on the second. A table row logged under the wrong drive would
  // therefore not match.
  drives[0]->cost_ms = [](uint64_t, uint32_t count) { return 0.5 + 0.01 * count; };
  drives[1]->cost_ms = [](uint64_t, uint32_t count) { return 1.0 + 0.02 * count; };
  program.settings.log_on = true;
  AddDrive('C', 9, 12, "MD-123_with_cache");
  AddDrive('D', 9, 7, "second");
  app::RunOutputs outputs = Outputs();
  // One entry per drive, in the order of the AddDrive calls; 12 and 7 are the calibration sectors
  // the log has to show.
  ASSERT_TRUE(MeasureCalibrated({{12, 40000, 100.0}, {7, 20000, 100.0}}, &outputs));
  ASSERT_EQ(results.size(), 2u);

  const std::vector<std::string> lines = CrLfLines(ReadFile(program.settings.log_file_name));
  // Stops the test if the count is off, since the checks below pick lines by fixed offsets into
  // records of kRecordLines lines each.
  ASSERT_EQ(lines.size(), size_t(testlog::kHeaderLines + 2 * testlog::kRecordLines));
  struct Expected {
    const char* drive_line;
    const char* comment;
    const char* passes;
    const char* calibration;
    const char* total_bytes;
  };
  // In the order the drives were added. The byte totals follow from the passes: 1 + 2 + ... + 127
  // is 8,128 sectors, 40,000 sectors hold that 4 times and 20,000 hold it twice, and 4 x 8,128 x
  // 512 is 16,646,144.
  const Expected expected[] = {
      {"Testing drive volume C: ", "(R) MD-123_with_cache", "Passes made for each increment = 4",
       "Calibration sector = 12", "16,646,144"},   // 40,000 sectors hold 4 passes
      {"Testing drive volume D: ", "(R) second", "Passes made for each increment = 2", "Calibration sector = 7",
       "8,323,072"},
  };
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(expected[k].drive_line);
    const measure::DriveResult& result = results[k];
    // Index of the record's first line: the header stands once at the top of the log, and the
    // records follow without a gap.
    const size_t first = size_t(testlog::kHeaderLines) + k * size_t(testlog::kRecordLines);
    EXPECT_EQ(lines[first], "Test Date: Wednesday  2/3/93");
    EXPECT_EQ(lines[first + 1], "Time:   09:05:03");
    EXPECT_EQ(lines[first + 2], expected[k].drive_line);
    EXPECT_EQ(lines[first + 4], expected[k].comment);
    EXPECT_EQ(lines[first + 5], expected[k].passes);
    EXPECT_EQ(lines[first + 6], expected[k].calibration);
    // kTableFirstLine counts the record's lines from 1 while first is an index from 0, so the row
    // for spb = 1 is at first + kTableFirstLine - 1. The curve also starts at index 0, hence spb -
    // 1 there.
    for (int spb = 1; spb <= measure::MaxSec; ++spb)
      EXPECT_EQ(lines[first + size_t(testlog::kTableFirstLine + spb - 2)],
                testlog::TableRowText(result.drive.drive_number, spb, result.curve.time_ms[size_t(spb - 1)]));
    EXPECT_EQ(lines[first + 135], std::string(testlog::kTotalBytesLabel) + expected[k].total_bytes);
    double numbers = 0;
    ASSERT_TRUE(testlog::ReadSummaryNumber(lines[first + 136], testlog::kTotalTimeLabel, numbers));
    // The log holds rounded text, so the number read back may differ by half a unit of the last
    // decimal: 5e-7 allows for six decimals here, and 5e-4 for three in the linear average below.
    EXPECT_NEAR(numbers, result.total_time_ms, 5e-7);
    ASSERT_TRUE(testlog::ReadSummaryNumber(lines[first + 139], testlog::kLinearLabel, numbers));
    EXPECT_NEAR(numbers, result.averages.linear_kb_s, 5e-4);
  }
}

TEST_F(OutputWiringTest, OnlyACompletedDriveWithLoggingOnReachesTheLog) {
  struct Case {
    const char* what;
    bool log_on, completed, logged;
  };
  const Case cases[] = {
      {"completed, logging on", true, true, true},
      {"given up, logging on", true, false, false},
      {"completed, logging off", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A log left by the case before would make the file exist whatever this case does, so each
    // case starts without one.
    files::Erase(program.settings.log_file_name);
    program.settings.log_on = c.log_on;
    measure::DriveResult result = KnownResult();
    result.completed = c.completed;
    // The outputs are built anew for each case, after log_on has been set, so the case's own
    // setting is the one in force.
    Outputs().DriveFinished(result);
    EXPECT_EQ(files::Exists(program.settings.log_file_name), c.logged);
  }
}

TEST_F(OutputWiringTest, TheResultsFileGetsOneLineForEachCompletedDrive) {
  app::PlatformOptions& options = program.configuration.platform;
  options.json_file = dir_ / "results.json";
  // A record as a measured image leaves it: its path and every pass's time.
  measure::DriveResult first = KnownResult();
  first.path = "/images/c.img";
  for (int spb = 1; spb <= measure::MaxSec; ++spb)
    first.pass_times_ms[static_cast<size_t>(spb - 1)].assign(3, first.curve.time_ms[static_cast<size_t>(spb - 1)]);
  // Given up but otherwise equal to the first record, and delivered between the two completed
  // ones. If it were written, the list of drives would read C, C, D.
  measure::DriveResult given_up = first;
  given_up.completed = false;
  measure::DriveResult second = first;
  second.drive.letter = 'D';
  app::RunOutputs outputs = Outputs();
  // One outputs object takes all three records, so the second completed drive has to be added
  // after the first one's line and not replace it.
  for (const measure::DriveResult& result : {first, given_up, second}) outputs.DriveFinished(result);

  const std::string text = ReadFile(options.json_file);
  std::vector<std::string> drives;
  // Each line is parsed as a JSON document of its own. The assertion inside also demands a line
  // end after the last record, as text without one would make find return npos.
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    drives.push_back(nlohmann::json::parse(text.substr(at, end - at))["drive"]);
    at = end + 1;
  }
  EXPECT_EQ(drives, (std::vector<std::string>{"C", "D"}));
  EXPECT_EQ(testsupport::ResultsSchemaProblems(text), "");
  EXPECT_FALSE(files::Exists(program.settings.log_file_name));   // the log is off
}

// The program's outputs, with the clock moved on 7 minutes after each drive.
class LaterAfterEachDrive final : public measure::MeasureOutputs {
 public:
  // Keeps references only, so the wrapped outputs and the DateTime must both outlive this object.
  // The DateTime has to be the one the clock points at, or moving it changes nothing.
  LaterAfterEachDrive(measure::MeasureOutputs& outputs, host::clock::DateTime& now) : outputs_(outputs), now_(now) {}
  void DriveFinished(const measure::DriveResult& result) override {
    outputs_.DriveFinished(result);
    // Moved only after the record has been passed on, so the drive just finished is still written
    // at its own time. Nothing carries into the hour: three drives take the minute from 5 to 12,
    // 19 and 26.
    now_.minute += 7;
  }

 private:
  measure::MeasureOutputs& outputs_;
  host::clock::DateTime& now_;
};

// Every record of a run is dated by the moment the run began, in the log as
// on the graph; the results file gives each drive's own start.
TEST_F(OutputWiringTest, EveryRecordOfARunKeepsTheRunsDateLinesAndTheResultsFileEachDrivesStart) {
  host::clock::DateTime now = kRunBegun;
  // Replaces the fixture's constant time with a local one that the wrapper can change while the
  // drives are measured.
  pc::clock::SetFixedNow(&now);
  app::PlatformOptions& options = program.configuration.platform;
  options.json_file = dir_ / "results.json";
  measuretest::InstallTestDrives({{'C', 40000}, {'D', 40000}, {'E', 40000}});
  program.settings.log_on = true;
  AddDrive('C', 1);
  AddDrive('D', 1);
  AddDrive('E', 1);
  app::RunOutputs program_outputs = Outputs();
  LaterAfterEachDrive outputs(program_outputs, now);
  ASSERT_TRUE(MeasureCalibrated({{0, 40000, 100.0}, {0, 40000, 100.0}, {0, 40000, 100.0}}, &outputs));
  ASSERT_EQ(results.size(), 3u);

  const std::vector<std::string> lines = CrLfLines(ReadFile(program.settings.log_file_name));
  ASSERT_EQ(lines.size(), size_t(testlog::kHeaderLines + 3 * testlog::kRecordLines));
  const std::string text = ReadFile(options.json_file);
  std::vector<std::string> started;
  for (size_t at = 0, end = 0; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
    started.push_back(nlohmann::json::parse(text.substr(at, end - at))["started"]);
  ASSERT_EQ(started.size(), 3u);
  // The run begins at 09:05:03 and each finished drive adds 7 minutes, so the second drive starts
  // at 09:12:03 and the third at 09:19:03. The log's time lines stay at 09:05:03 in all three
  // records.
  const char* const kStarts[] = {"1993-02-03T09:05:03", "1993-02-03T09:12:03", "1993-02-03T09:19:03"};
  for (size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const size_t first = size_t(testlog::kHeaderLines) + k * size_t(testlog::kRecordLines);
    EXPECT_EQ(lines[first], "Test Date: Wednesday  2/3/93");
    EXPECT_EQ(lines[first + 1], "Time:   09:05:03");
    // rfind with position 0 tests for a prefix: whatever follows the seconds in the start time is
    // left open.
    EXPECT_EQ(started[k].rfind(kStarts[k], 0), 0u) << started[k];
  }
}

// The stops: the screen's rows go to standard error as the program ends, so
// the message on it can be checked.
void ShowScreenOnStderr() {
  // Each screen row ends in a line break, so a message that runs past the edge of the screen
  // arrives in two pieces. Patterns for long messages must allow for that.
  for (const std::string& row : frontend::TextRowsUtf8()) std::fprintf(stderr, "%s\n", row.c_str());
}



using OutputWiringDeathTest = OutputWiringTest;

TEST_F(OutputWiringDeathTest, LogInMissingDirectoryEndsWithFileError) {
  program.settings.log_file_name = dir_ / "missing/ratebox.log";
  // EXPECT_EXIT runs the statement in a child process, so the shutdown step registered there and
  // the exit itself do not touch the test program.
  EXPECT_EXIT(
      testsupport::RunAsTheProgram([&] {
        host::RegisterShutdownStep(ShowScreenOnStderr);
        app::LogResult(program.log.files, {}, program.settings.log_file_name, KnownResult());
      }),
      ::testing::ExitedWithCode(1), " File error = 3\\. Program aborted\\.");
}

TEST_F(OutputWiringDeathTest, UnreadableLogEndsWithItsCode) {
  testlog_test::WriteFile(program.settings.log_file_name, "kept\r\n");
  testsupport::FaultyFiles denied;
  // The fault is set on opening for reading and carries the access-denied code, which is the 5
  // that the message must show.
  denied.faults = {{testsupport::FileOp::Open, "", files::OpenMode::Read, 0, files::kAccessDenied}};
  EXPECT_EXIT(
      testsupport::RunAsTheProgram([&] {
        host::RegisterShutdownStep(ShowScreenOnStderr);
        app::LogResult(denied, {}, program.settings.log_file_name, KnownResult());
      }),
      ::testing::ExitedWithCode(1), " File error = 5\\. Program aborted\\.");
  // The child worked on the real file, so this check in the parent shows that a failed read leaves
  // the old log as it was.
  EXPECT_EQ(ReadFile(program.settings.log_file_name), "kept\r\n");
}

TEST_F(OutputWiringDeathTest, FullDiskIsARunTimeError) {
  testlog_test::WriteFile(program.settings.log_file_name, "kept\r\n");
  testsupport::FaultyFiles full_disk;
  // Here the log can be read and the failure comes at the write. That ends as a run-time error
  // with the disk-full code as exit code, not as a file error with exit code 1.
  full_disk.faults = {{testsupport::FileOp::Write, "", {}, 0, files::kDiskFull}};
  EXPECT_EXIT(
      testsupport::RunAsTheProgram([&] {
        host::RegisterShutdownStep(ShowScreenOnStderr);
        app::LogResult(full_disk, {}, program.settings.log_file_name, KnownResult());
      }),
      ::testing::ExitedWithCode(files::kDiskFull), "Runtime error 101 at [0-9A-F]{4}:[0-9A-F]{4}\\.");
  EXPECT_EQ(ReadFile(program.settings.log_file_name), "kept\r\n");
}

// Files stop growing at limit_bytes: the write that would cross it fails.
void LimitFileSize(rlim_t limit_bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  // Sets the soft and the hard limit alike. With SIGXFSZ ignored, a write past the limit returns
  // the error "File too large"; otherwise the signal would end the process before a message could
  // be made.
  const rlimit limit{limit_bytes, limit_bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// The results file is full (here: it has reached the file-size limit, as
// on a quota); named from its folder so the screen's line does not depend
// on where the test's folder is.
TEST_F(OutputWiringDeathTest, AResultsFileThatCannotBeWrittenEndsWithExitCode1) {
  constexpr rlim_t kLimitBytes = 4096;
  // Filled to exactly the limit, so the first byte added already crosses it.
  testlog_test::WriteFile(dir_ / "full.json", std::string(kLimitBytes, ' '));
  program.configuration.platform.json_file = "full.json";
  const std::string message = "cannot write the results file full.json: File too large";
  EXPECT_EXIT(
      testsupport::RunAsTheProgram([&] {
        host::RegisterShutdownStep(ShowScreenOnStderr);
        // Only the child changes its folder. A failed change aborts, which is not an exit with
        // code 1 and so cannot pass for the expected stop.
        if (::chdir(dir_.path().c_str()) != 0) std::abort();
        LimitFileSize(kLimitBytes);
        // Logging has not been turned on, so the results file is the output that fails. The
        // pattern wants the message twice: on the screen and on a line of its own after "ratebox:
        // ".
        Outputs().DriveFinished(KnownResult());
      }),
      ::testing::ExitedWithCode(1),
      // The screen's line runs on to its next row: " Program aborted." goes with it.
      "^ " + message + "\\. Program abort(.|\n)*\nratebox: " + message + "\n");
}

}  // namespace
