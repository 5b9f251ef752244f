/*
 * Checks the text form of a log in both directions: a measured result becomes lines of fixed
 * layout, and those lines give back the numbers they were printed from. Most tests start from one
 * known result, change a few fields and compare single lines or send the whole record through the
 * round trip. The last part tests the reader that splits a file's bytes into lines. It is opened,
 * read until it yields no more lines, asked how the text ended, and closed, in that order.
 */
#include "testlog/log_format.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/run_program.h"
#include "tests/testlog/log_test_support.h"

namespace testlog {
namespace {

using testlog_test::KnownResult;

// Declared here because the drive line test uses it before its definition. It returns void since
// ASSERT_TRUE needs that; a failed assertion leaves the helper, not the test that called it.
void ExpectReadsBack(const measure::DriveResult& result);

const std::string kDate = "Test Date: Wednesday  2/3/93";
// Year, month, day, weekday, hour, minute, second. The weekday counts from Sunday as 0, so 3 is
// the Wednesday of kDate; it is given, and has to fit the date.
const host::clock::DateTime kMoment{1993, 2, 3, 3, 9, 5, 3};

TEST(LogFormat, TableRowsAreByteForByte) {
  struct Case {
    int drive_number, spb;
    double time_ms;
    const char* row;
  };
  // The fields are 4, 5, 12 and 12 columns wide, 33 in all. The rate is sectors times 512 over the
  // milliseconds: 10 * 512 / 3.1 = 1651.613. In the fourth row 99999.999999 fills its 12 columns
  // exactly and touches the 64 before it.
  const Case cases[] = {
      {2, 1, 0.853021, "   2    1    0.853021     600.220"},
      {2, 10, 3.1, "   2   10    3.100000    1651.613"},
      {0, 127, 32.35, "   0  127   32.350000    2010.015"},
      {25, 64, 99999.9999994, "  25   6499999.999999       0.328"},
      // Wider than the field: the time eats the blanks before it, the rate
      // follows right after the time's sixth decimal.
      {2, 1, 123456.789, "   2    1123456.789000       0.004"},
      {3, 127, 0.0001, "   3  127    0.000100650240000.000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TableRowText(c.drive_number, c.spb, c.time_ms), c.row) << c.spb << " " << c.time_ms;
  }
  // This length holds while both numbers fit their fields; a time of 123456.789000 has 13
  // characters and makes the row one longer.
  EXPECT_EQ(TableRowText(2, 1, 0.853021).size(), kRowLength);
}

TEST(LogFormat, HeaderLines) {
  const std::vector<std::string> header = HeaderLines();
  ASSERT_EQ(header.size(), size_t(kHeaderLines));
  EXPECT_EQ(header[0], " Ratebox v2.0 - Data Transfer Rate Test ");
  EXPECT_EQ(header[0].size(), 40u);
  EXPECT_EQ(header[1].size(), 39u);
  EXPECT_EQ(header[2].size(), 39u);
  EXPECT_EQ(header[3], std::string(39, ' '));
  EXPECT_EQ(header[4], "");
}

// The row for SPB n is lines[7 + n], from 8 to 134. Eight lines before the table, 127 rows, five
// summary lines and three closing lines make the 143 of a record.
TEST(LogFormat, RecordOfAKnownDrive) {
  const std::vector<std::string> lines = RecordLines(KnownResult());
  ASSERT_EQ(lines.size(), size_t(kRecordLines));
  EXPECT_EQ(lines[0], "Test Date: Wednesday  2/3/93");
  EXPECT_EQ(lines[1], "Time:   09:05:03");
  EXPECT_EQ(lines[2], "Testing drive volume C: ");
  EXPECT_EQ(lines[3], "Comment:");
  EXPECT_EQ(lines[4], "(R) MD-123 with cache");
  EXPECT_EQ(lines[5], "Passes made for each increment = 3");
  EXPECT_EQ(lines[6], "Calibration sector = 17");
  EXPECT_EQ(lines[7], "drive  SPB       ms      Kb/sec");
  EXPECT_EQ(lines[8], "   2    1    0.853021     600.220");
  EXPECT_EQ(lines[17], "   2   10    3.100000    1651.613");
  EXPECT_EQ(lines[134], "   2  127   32.350000    2010.015");
  EXPECT_EQ(lines[135], "           Total bytes (all passes) to test this drive = 12,484,608");
  EXPECT_EQ(lines[136], "            Total time (all passes) to test this drive =  6543.210987");
  EXPECT_EQ(lines[137], "           Average transfer rate over Life of the test =  1234.568");
  EXPECT_EQ(lines[138], "Average based on the Differential Area under the curve =  1111.111");
  EXPECT_EQ(lines[139], " Average based on Linear Regression \"line of best fit\" =   987.655");
  EXPECT_EQ(lines[140], "");
  EXPECT_EQ(lines[141], std::string(48, '-'));
  EXPECT_EQ(lines[142], "");
  for (int spb = 1; spb <= kTableRows; ++spb) EXPECT_EQ(lines[size_t(7 + spb)].size(), kRowLength) << spb;
  // Every summary label is 57 characters, so every number's field starts in
  // column 58: the total bytes with no blank before it, the others
  // right-aligned in 12 and 9 columns.
  for (size_t line = 135; line <= 139; ++line) EXPECT_EQ(lines[line].find(" = "), 54u) << line;
  EXPECT_EQ(lines[135].substr(57), "12,484,608");
  const size_t field_widths[] = {12, 9, 9, 9};
  for (size_t line = 136; line <= 139; ++line) EXPECT_EQ(lines[line].size(), 57 + field_widths[line - 136]) << line;
}

TEST(LogFormat, DriveCommentAndDateLinesFollowTheDrive) {
  struct Case {
    char letter;
    std::string comment;
    host::clock::DateTime run_begun;
    std::string line1, line2, line3, line5;
  };
  // The year counts from 1900 (2024 is 124); the time has two digits a field.
  const Case cases[] = {
      {'D', "(R) ", kMoment, kDate, "Time:   09:05:03", "Testing drive volume D: ", "(R) "},
      {'A', "(S) ", {2000, 1, 1, 6, 23, 59, 59}, "Test Date: Saturday  1/1/100", "Time:   23:59:59",
       "Testing drive volume A: ", "(S) "},
      {'E', "(R) ", {2024, 12, 31, 2, 0, 0, 0}, "Test Date: Tuesday  12/31/124", "Time:   00:00:00",
       "Testing drive volume E: ", "(R) "},
      {'C', "(R) " + std::string(60, 'x'), kMoment, kDate, "Time:   09:05:03", "Testing drive volume C: ",
       "(R) " + std::string(46, 'x')},
  };
  for (const Case& c : cases) {
    measure::DriveResult result = KnownResult();
    result.drive.letter = c.letter;
    result.drive.comment = c.comment;
    result.run_begun = c.run_begun;
    const std::vector<std::string> lines = RecordLines(result);
    EXPECT_EQ(lines[0], c.line1);
    EXPECT_EQ(lines[1], c.line2);
    EXPECT_EQ(lines[2], c.line3);
    // The column counts from 1, hence the - 1: "Testing drive volume " has 21 characters, so the
    // letter stands in column 22 and its colon in column 23.
    EXPECT_EQ(lines[2].substr(kDriveTextColumn - 1, kDriveTextLength), std::string(1, c.letter) + ":");
    // The comment is cut at 50 characters including its "(R) ": of the 60 letters in the last case
    // 46 remain.
    EXPECT_EQ(lines[4], c.line5);
  }
}

// What is not the drive's own follows the letter in words; readers take
// the letter and colon alone, and a record of 15 passes reads back.
TEST(LogFormat, TheDriveLineSaysWhatIsNotTheDrivesOwn) {
  struct Case {
    settings::PassStatistic statistic;
    bool cached, holes;
    std::string line3;
    // Last and with a default, so that cases which don't name an order mean Block.
    measure::PassOrder order = measure::PassOrder::Block;
  };
  // Mean and Block add no words. The others come in a fixed order, statistic, pass order, then
  // cache or holes, with "; " between them and nothing after the last.
  const Case cases[] = {
      {settings::PassStatistic::Mean, false, false, "Testing drive volume D: "},
      {settings::PassStatistic::Median, false, false, "Testing drive volume D: median of passes"},
      {settings::PassStatistic::Mean, true, false, "Testing drive volume D: read through the system cache"},
      {settings::PassStatistic::Median, false, true, "Testing drive volume D: median of passes; image with holes read as zeros"},
      {settings::PassStatistic::Median, false, false, "Testing drive volume D: median of passes; passes made as sweeps",
       measure::PassOrder::Sweep},
      {settings::PassStatistic::Mean, true, false,
       "Testing drive volume D: passes made as sweeps; read through the system cache", measure::PassOrder::Sweep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line3);
    measure::DriveResult result = KnownResult();
    result.drive.letter = 'D';
    result.drive.passes = 15;
    result.order = c.order;
    result.statistic = c.statistic;
    result.cached = c.cached;
    result.holes = c.holes;
    const std::vector<std::string> lines = RecordLines(result);
    EXPECT_EQ(lines[2], c.line3);
    EXPECT_EQ(lines[2].substr(kDriveTextColumn - 1, kDriveTextLength), "D:");
    EXPECT_EQ(lines[5], std::string(kPassesLabel) + "15");
    ExpectReadsBack(result);
  }
}

// Passes that disagree are marked last on the line, after the words or
// right after the colon's blank; the line with every word and mark stays
// under 256 characters.
TEST(LogFormat, TheDriveLineMarksPassesThatDisagree) {
  measure::DriveResult unsteady = KnownResult();
  // Every block size gets nine passes of which each third takes twice as long, which counts as
  // disagreeing; the six equal passes further down do not.
  for (auto& passes : unsteady.pass_times_ms) passes = {1, 1, 2, 1, 1, 2, 1, 1, 2};
  EXPECT_EQ(RecordLines(unsteady)[2], "Testing drive volume C: [unsteady]");
  unsteady.cached = true;
  EXPECT_EQ(RecordLines(unsteady)[2], "Testing drive volume C: read through the system cache [unsteady]");
  measure::DriveResult steady = KnownResult();
  for (auto& passes : steady.pass_times_ms) passes = {1, 1, 1, 1, 1, 1};
  EXPECT_EQ(RecordLines(steady)[2], "Testing drive volume C: ");

  const std::string every_mark = DriveLineText(testlog_test::EveryMarkResult());
  EXPECT_LT(every_mark.size(), 256u);
  EXPECT_EQ(every_mark.substr(every_mark.size() - 11), " [unsteady]");
}

TEST(LogFormat, JoinEndsEveryLineWithCrLf) {
  // The last line gets its CR LF as well, so that joined header and records can be put one after
  // another without a line end between them.
  EXPECT_EQ(JoinLines({"a", "", "bc"}), "a\r\n\r\nbc\r\n");
  EXPECT_EQ(JoinLines({}), "");
}

TEST(LogFormat, ParseDecimalTakesOnlyAWholeNumber) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // Blanks are allowed before the number but not after it. "inf", "nan" and "1e5", which the C
  // library's strtod would take, are refused, and so is a comma.
  const Case cases[] = {
      {"  600.220", true, 600.22}, {"-3", true, -3},  {"7.", true, 7},      {"0.000001", true, 1e-6},
      {"", false, 0},              {"   ", false, 0}, {"1.2.3", false, 0},  {"12 ", false, 0},
      {"inf", false, 0},           {"nan", false, 0}, {"1e5", false, 0},    {".", false, 0},
      {"-", false, 0},             {"12,484", false, 0},
  };
  for (const Case& c : cases) {
    // What a refused text leaves in the value is not checked, so callers should go by the answer
    // and not by the number.
    double value = -99;
    EXPECT_EQ(ParseDecimal(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
}

TEST(LogFormat, TableRowReadsBackWhateverTheWidths) {
  struct Case {
    const char* row;
    int drive_number, spb;
    double time_ms, rate_kb_s;
  };
  // Wide rows have no blank to split at, so the time's six decimals mark its end:
  // "0.000100650240000.000" is 0.000100 and then 650240000.000. A row cut short gives the fields
  // it has, here a time of 1.5, and 0 for the missing rate.
  const Case cases[] = {
      {"   2    1    0.853021     600.220", 2, 1, 0.853021, 600.22},
      {"   2    1123456.789000       0.004", 2, 1, 123456.789, 0.004},
      {"   3  127    0.000100650240000.000", 3, 127, 0.0001, 650240000},
      {"  25   6499999.999999       0.328", 25, 64, 99999.999999, 0.328},
      // Not written by us: read by the fixed columns, a field that is not a
      // number giving 0.
      {"   2    1         abc     600.220", 2, 1, 0, 600.22},
      {"   2    1    0.000000         inf", 2, 1, 0, 0},
      {"   2    1    1.5", 2, 1, 1.5, 0},
      {"", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const TableRow row = ReadTableRow(c.row);
    EXPECT_EQ(row.drive_number, c.drive_number) << c.row;
    EXPECT_EQ(row.spb, c.spb) << c.row;
    EXPECT_DOUBLE_EQ(row.time_ms, c.time_ms) << c.row;
    EXPECT_DOUBLE_EQ(row.rate_kb_s, c.rate_kb_s) << c.row;
  }
}

// Reading back gives the numbers as they were printed.
void ExpectReadsBack(const measure::DriveResult& result) {
  const std::vector<std::string> lines = RecordLines(result);
  std::vector<std::string> file = HeaderLines();
  file.insert(file.end(), lines.begin(), lines.end());
  RecordNumbers numbers;
  // The record starts behind the header, so the index, which counts from 0, must be honoured; a
  // reader starting at the top would fail here.
  ASSERT_TRUE(ReadRecordNumbers(file, size_t(kHeaderLines), numbers));
  EXPECT_EQ(numbers.drive_number, result.drive.drive_number);
  EXPECT_EQ(numbers.passes, result.drive.passes);
  EXPECT_EQ(numbers.calibration_sector, result.drive.calibration_sector);
  for (int spb = 1; spb <= measure::MaxSec; ++spb) {
    const double time_ms = result.curve.time_ms[size_t(spb - 1)];
    const double rate_kb_s = spb * 512.0 / time_ms;
    // Half a unit of the last printed decimal, the sixth for times and the third for rates, is the
    // most that printing can round away; the extra digit leaves room for floating-point error.
    EXPECT_NEAR(numbers.time_ms[size_t(spb - 1)], time_ms, 5.000001e-7) << spb;
    EXPECT_NEAR(numbers.rate_kb_s[size_t(spb - 1)], rate_kb_s, 5.000001e-4) << spb;
  }
  EXPECT_EQ(numbers.total_bytes, result.total_bytes);
  EXPECT_NEAR(numbers.total_time_ms, result.total_time_ms, 5.000001e-7);
  EXPECT_NEAR(numbers.averages.life_kb_s, result.averages.life_kb_s, 5.000001e-4);
  EXPECT_NEAR(numbers.averages.area_kb_s, result.averages.area_kb_s, 5.000001e-4);
  EXPECT_NEAR(numbers.averages.linear_kb_s, result.averages.linear_kb_s, 5.000001e-4);
}

TEST(LogFormat, RecordsReadBackToTheirNumbers) {
  {
    SCOPED_TRACE("a drive of 1993");
    ExpectReadsBack(KnownResult());
  }
  {
    // Several hundred thousand KB/s at every block size; the averages take
    // ten columns where they have nine.
    SCOPED_TRACE("a fast drive");
    measure::DriveResult result = KnownResult();
    // Gives rates of 450000 + 700 * spb. They have to be read from their own column: at SPB 1 the
    // time prints as 0.001136, and 512 / 0.001136 is about 450704 instead of 450700.
    for (int spb = 1; spb <= measure::MaxSec; ++spb) result.curve.time_ms[size_t(spb - 1)] = spb * 512.0 / (450000 + 700 * spb);
    result.averages = {512345.678, 498765.432, 499999.999};
    result.total_time_ms = 25.123456;
    ExpectReadsBack(result);
  }
  {
    // Read through a cache: rates in the hundreds of millions take every
    // blank of their field and more.
    SCOPED_TRACE("a cached drive");
    measure::DriveResult result = KnownResult();
    // At SPB 127 the time is 0.000220 and the rate 295563636.364, 13 characters in a field of 12,
    // so the row grows by one.
    for (int spb = 1; spb <= measure::MaxSec; ++spb) result.curve.time_ms[size_t(spb - 1)] = 0.000093 + 0.000001 * spb;
    result.averages = {312345678.9, 298765432.1, 299999999.9};
    ExpectReadsBack(result);
  }
  {
    // Seconds per read: times and the total take more than their columns.
    SCOPED_TRACE("a slow drive");
    measure::DriveResult result = KnownResult();
    // From SPB 100 on the time has 13 characters and overflows its field. The added 0.0000004 lies
    // below half of the sixth decimal, so it is lost in print but stays within the tolerance.
    for (int spb = 1; spb <= measure::MaxSec; ++spb) result.curve.time_ms[size_t(spb - 1)] = 1000.0 * spb + 0.0000004;
    result.drive.passes = 9;
    // 8128 is the sum of 1 to 127, so this is nine passes of 1000 ms per sector, plus a fraction
    // that fills all six decimals. The bytes below use the same sum: 8128 * 512 = 4161536.
    result.total_time_ms = 9 * 8128 * 1000.0 + 0.123456;
    result.averages = {0.512, 0.5, 0.499};
    result.total_bytes = 9ull * 4161536;
    ExpectReadsBack(result);
  }
}

TEST(LogFormat, RecordNumbersNeedAWholeRecord) {
  std::vector<std::string> lines = RecordLines(KnownResult());
  RecordNumbers numbers;
  EXPECT_TRUE(ReadRecordNumbers(lines, 0, numbers));
  EXPECT_FALSE(ReadRecordNumbers(lines, 1, numbers));   // not at its date line
  // Drops just the empty line at the end, which holds no number; the record is refused all the
  // same.
  std::vector<std::string> short_record(lines.begin(), lines.end() - 1);
  EXPECT_FALSE(ReadRecordNumbers(short_record, 0, numbers));
  std::vector<std::string> missing_row = lines;
  // Takes out the row for SPB 13 (7 + 13 = 20). The empty line added at the end keeps the count at
  // 143, so the refusal has to come from the lines themselves.
  missing_row.erase(missing_row.begin() + 20);
  missing_row.push_back("");
  EXPECT_FALSE(ReadRecordNumbers(missing_row, 0, numbers));
}

TEST(LogFormat, SummaryNumberNeedsItsLabel) {
  double value = 0;
  // ParseDecimal refuses commas, so the summary reader has to deal with them itself: 12,484,608
  // becomes 12484608.
  EXPECT_TRUE(ReadSummaryNumber(std::string(kTotalBytesLabel) + "12,484,608", kTotalBytesLabel, value));
  EXPECT_DOUBLE_EQ(value, 12484608);
  EXPECT_FALSE(ReadSummaryNumber(std::string(kLifeLabel) + "  1.000", kAreaLabel, value));
  EXPECT_FALSE(ReadSummaryNumber(std::string(kLifeLabel) + "  n/a", kLifeLabel, value));
}

}  // namespace
}  // namespace testlog

namespace testlog {
namespace {

std::vector<std::string> ReadAllLines(const std::string& file_name, size_t keep_length) {
  TextReader reader;
  EXPECT_EQ(OpenTextReader(file_name, reader), 0);
  std::vector<std::string> lines;
  std::string line;
  while (ReadTextLine(reader, line, keep_length)) lines.push_back(line);
  // Has to be asked while the reader is still open, after the last line was read.
  EXPECT_TRUE(AtEndOfText(reader));
  CloseTextReader(reader);
  return lines;
}

TEST(TextReader, LineEndsMarkAndCut) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string bytes;
    size_t keep_length;
    Lines lines;
  };
  // CR LF or LF alone ends a line, while a CR without LF is text. A line end at the close of the
  // file adds no empty line, and a last line without one still counts. The 0x1A byte ends the
  // text, even within a line. A line over the limit loses its tail but doesn't spill into the
  // next: "abcdef" with 3 kept gives "abc", then "xy".
  const Case cases[] = {
      {"a\r\nb\nc", 80, {"a", "b", "c"}},
      {"x\r\n", 80, {"x"}},
      {"\r\n\r\n", 80, {"", ""}},
      {"", 80, {}},
      {"a\rb\r\n", 80, {"a\rb"}},
      {"end\r\n\x1a", 80, {"end"}},
      {"end\r\n\x1arest\r\n", 80, {"end"}},
      {"half\x1a", 80, {"half"}},
      {"abcdef\r\nxy", 3, {"abc", "xy"}},
      {std::string(40000, 'q') + "\r\nz", 80, {std::string(80, 'q'), "z"}},
  };
  testsupport::TempDir dir;
  for (const Case& c : cases) {
    testlog_test::WriteFile((dir / "t.txt"), c.bytes);
    EXPECT_EQ(ReadAllLines((dir / "t.txt"), c.keep_length), c.lines) << c.bytes.substr(0, 20);
  }
}

TEST(TextReader, TextFollowingAnEndMarkIsNoticed) {
  // More marks after the first are not text, however many; the answer has to look past all of
  // them, over 20000 bytes in the fifth case.
  const struct {
    std::string bytes;
    bool follows;
  } cases[] = {
      {"a\r\nb\r\n", false},
      {"a\r\n\x1a", false},
      {"a\x1a\x1a\x1a", false},
      {"a\r\n\x1a b\r\n", true},
      {"a\r\n" + std::string(20000, '\x1a') + "Test Date:", true},   // past the first chunk read
      {std::string(40000, 'q') + "\x1a", false},
  };
  testsupport::TempDir dir;
  for (const auto& c : cases) {
    testlog_test::WriteFile((dir / "t.txt"), c.bytes);
    TextReader reader;
    ASSERT_EQ(OpenTextReader((dir / "t.txt"), reader), 0);
    std::string line;
    // The lines themselves don't matter here; reading them brings the reader to the mark, or to
    // the end of the file, before the question is asked.
    while (ReadTextLine(reader, line, 80)) {
    }
    EXPECT_EQ(TextFollowsEndMark(reader), c.follows) << c.bytes.substr(0, 12);
    CloseTextReader(reader);
  }
}

TEST(TextReader, MissingFileGivesItsCode) {
  testsupport::TempDir dir;
  TextReader reader;
  // A missing file and a missing folder give different codes.
  EXPECT_EQ(OpenTextReader((dir / "none.log"), reader), host::files::kFileNotFound);
  EXPECT_EQ(OpenTextReader((dir / "no/none.log"), reader), host::files::kPathNotFound);
}

}  // namespace
}  // namespace testlog
