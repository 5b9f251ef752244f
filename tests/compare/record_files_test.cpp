// The records a --compare argument names, read from results files of every
// format and from test logs, and the words for a file that holds none.
#include <gtest/gtest.h>

#include <string>

#include "compare/record_files.h"
#include "export/results_json.h"
#include "testlog/log_format.h"
#include "tests/support/run_program.h"
#include "tests/testlog/log_test_support.h"

namespace {

// The known result turned into a median one with three pass times at each block size. The path is
// set because it is what the record read back gives as its drive.
measure::DriveResult MedianResult() {
  measure::DriveResult result = testlog_test::KnownResult();
  result.statistic = settings::PassStatistic::Median;
  for (int spb = 1; spb <= measure::MaxSec; ++spb)
    result.pass_times_ms[size_t(spb - 1)] = {result.curve.time_ms[size_t(spb - 1)], 0.9, 1.1};
  result.path = "/dev/loop7";
  return result;
}

// A line of an older format: no format_version, no kind, no pass times.
std::string FormatOneLine() {
  // The comma goes before each block but the first, as JSON allows none after the last.
  // std::to_string writes six decimals, so SPB 1 becomes 0.510000 and reads back as the 0.51
  // checked below.
  std::string blocks;
  for (int spb = 1; spb <= 127; ++spb)
    blocks += std::string(spb > 1 ? "," : "") + "{\"spb\":" + std::to_string(spb) + ",\"ms\":" + std::to_string(0.5 + spb * 0.01) + "}";
  return "{\"drive\":\"D\",\"path\":\"old.img\",\"mode\":\"repeat\",\"passes\":2,\"blocks\":[" + blocks + "]}\n";
}

TEST(RecordFiles, DriveLinesOfEveryFormatAreReadAndOtherKindsPassedOver) {
  const std::string text = exporter::ResultsJsonLine(MedianResult()) +
                           "{\"format_version\":4,\"kind\":\"comparison\"}\n\n" + FormatOneLine();
  const compare::RecordsRead all = compare::RecordsOfResultsText("r.json", text, "");
  ASSERT_EQ(all.error, "");
  ASSERT_EQ(all.records.size(), 2u);
  const compare::ComparedRecord& newest = all.records[0];
  EXPECT_EQ(newest.source, "r.json:1");
  EXPECT_EQ(newest.format_version, exporter::kResultsFormatVersion);
  EXPECT_EQ(newest.statistic, settings::PassStatistic::Median);
  EXPECT_EQ(newest.drive, "/dev/loop7");
  EXPECT_TRUE(newest.HasPassTimes());
  EXPECT_EQ(newest.blocks[126].pass_ms.size(), 3u);
  const compare::ComparedRecord& oldest = all.records[1];
  EXPECT_EQ(oldest.source, "r.json:2");
  // The line states neither its format nor its statistic, so both come from defaults: format 1 and
  // the mean.
  EXPECT_EQ(oldest.format_version, 1);
  EXPECT_EQ(oldest.statistic, settings::PassStatistic::Mean);
  EXPECT_FALSE(oldest.HasPassTimes());
  EXPECT_DOUBLE_EQ(oldest.blocks[0].ms, 0.51);

  // Selecting a record does not renumber it: the only record returned still carries its number in
  // the whole file.
  const compare::RecordsRead second = compare::RecordsOfResultsText("r.json", text, "2");
  ASSERT_EQ(second.records.size(), 1u);
  EXPECT_EQ(second.records[0].source, "r.json:2");
}

TEST(RecordFiles, AFileThatHoldsNoRecordToCompareIsAnsweredInWords) {
  struct Case {
    std::string text, selector, error;
  };
  const std::string line = exporter::ResultsJsonLine(MedianResult());
  // A selector out of range is told apart from one that is no number from 1, and 0 belongs to the
  // second kind. Errors in the content name the line of text instead of the drive line. In the
  // fourth case the broken second line spoils the whole read, although the first line is good.
  const Case cases[] = {
      {line, "3", "r.json:3: the file holds 1 drive lines"},
      {line, "x", "r.json:x: a drive line is named by its number, from 1"},
      {line, "0", "r.json:0: a drive line is named by its number, from 1"},
      {line + "{\"kind\":\"drive\",\"blocks\":[1,2]\n", "", "r.json line 2: not a JSON object"},
      {"{\"kind\":\"drive\",\"blocks\":[]}\n", "", "r.json line 1: the drive line cannot be compared: it has not the 127 blocks of a drive line"},
      {"{\"format_version\":4,\"kind\":\"map\"}\n", "", "r.json: no drive line in it"},
  };
  for (const Case& c : cases) {
    const compare::RecordsRead read = compare::RecordsOfResultsText("r.json", c.text, c.selector);
    EXPECT_EQ(read.error, c.error);
    // An error comes with no records at all, so a caller never gets the part that was read before
    // it.
    EXPECT_TRUE(read.records.empty());
  }
}

// The text after the last colon names a record only when the whole name
// is no file; a log is told by its first line and its tests by their codes.
TEST(RecordFiles, TheSelectorRuleAndTheLogsTests) {
  const testsupport::TempDir dir;
  // The file's own name ends in ":1" and it holds two records. The whole name is tried first and
  // gives both. "run:1:2" is no file, so it is split at its last colon into "run:1" and the
  // selector 2.
  testlog_test::WriteFile(dir / "run:1", exporter::ResultsJsonLine(MedianResult()) + exporter::ResultsJsonLine(MedianResult()));
  EXPECT_EQ(compare::ReadRecordsOf(dir / "run:1").records.size(), 2u);
  EXPECT_EQ(compare::ReadRecordsOf(dir / "run:1:2").records.size(), 1u);
  // When neither reading finds a file, the message names the path without the selector.
  EXPECT_EQ(compare::ReadRecordsOf(dir / "none.json:1").error, dir / "none.json: no such file");
  EXPECT_EQ(compare::ReadRecordsOf(dir.path()).error, dir.path() + ": a folder, not a results file or a log");

  // This result has pass times going in, but the log does not bring them back: the record read
  // from it is expected to have none, while its statistic, sector size and cached mark survive.
  measure::DriveResult logged = MedianResult();
  logged.cached = true;
  logged.logical_sector_bytes = 4096;
  logged.drive.comment = "(S) second";
  // The two tests stand one after the other in a single log, with DOS line ends, so the reader has
  // to find where the second begins.
  std::string log;
  for (const measure::DriveResult& result : {testlog_test::KnownResult(), logged})
    for (const std::string& row : testlog::RecordLines(result)) log += row + "\r\n";
  testlog_test::WriteFile(dir / "old.log", log);
  const compare::RecordsRead both = compare::ReadRecordsOf(dir / "old.log");
  ASSERT_EQ(both.error, "");
  ASSERT_EQ(both.records.size(), 2u);
  const compare::RecordsRead second = compare::ReadRecordsOf(dir / "old.log:2");
  ASSERT_EQ(second.records.size(), 1u);
  const compare::ComparedRecord& record = second.records[0];
  EXPECT_EQ(record.source, dir / "old.log:2");
  EXPECT_EQ(record.statistic, settings::PassStatistic::Median);
  EXPECT_EQ(record.read_mode, settings::ReadMode::Sequential);
  EXPECT_EQ(record.logical_sector_bytes, 4096);
  EXPECT_TRUE(record.cached);
  EXPECT_FALSE(record.HasPassTimes());
  // EXPECT_DOUBLE_EQ allows only a few units in the last place, so the log must keep the known
  // time to its full written precision.
  EXPECT_DOUBLE_EQ(record.blocks[126].ms, logged.curve.time_ms[126]);
  // As with results files, a code past the last test and a character that is no code get different
  // answers.
  EXPECT_EQ(compare::ReadRecordsOf(dir / "old.log:3").error, dir / "old.log:3: the log holds 2 tests");
  EXPECT_EQ(compare::ReadRecordsOf(dir / "old.log:?").error,
            dir / "old.log:?: a test of a log is named by its code, 1 to 9 or A to Z");
  // Text that is neither kind gets one message giving both reasons, since the reader cannot tell
  // which was meant.
  testlog_test::WriteFile(dir / "notes.txt", "nothing here\n");
  EXPECT_EQ(compare::ReadRecordsOf(dir / "notes.txt").error,
            dir / "notes.txt: neither a results file (its first line is no JSON object) nor a log with a test in it");
}

}  // namespace
