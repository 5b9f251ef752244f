// The results file of --json, end to end: the real program measures image
// drives, and an independent reader (jq) reads back what it wrote, which
// must agree with the log to the log's decimals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testlog/log_format.h"
#include "tests/support/run_program.h"
#include "tests/support/results_schema.h"
#include "tests/testlog/log_test_support.h"

namespace {

using testlog_test::ReadFile;

constexpr const char* kJq = "/usr/bin/jq";

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// The rows jq makes of the results file with the filter, each split at its tabs.
std::vector<std::vector<std::string>> JqRows(const std::string& file, const std::string& filter) {
  const testsupport::ProgramRun run = testsupport::RunProgram(kJq, {"-r", filter, file});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : Split(run.out, '\n')) rows.push_back(Split(line, '\t'));
  return rows;
}

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// An image without holes: every sector holds bytes.
void MakeDenseImage(const std::string& path, uint64_t size_sectors) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string sector(512, '\0');
  for (uint64_t s = 0; s < size_sectors; ++s) {
    for (size_t i = 0; i < sector.size(); ++i) sector[i] = static_cast<char>((s * 7 + i) % 251 + 1);
    out.write(sector.data(), static_cast<std::streamsize>(sector.size()));
  }
}

// Drives C: (a sparse image, one pass) and D: (dense, two passes), logged,
// with their results appended to a file that already holds a line.
TEST(ResultsJsonEndToEnd, TwoDrivesAppendOneLineEachThatAgreesWithTheLog) {
  ASSERT_TRUE(std::filesystem::exists(kJq)) << "jq is needed (Debian package jq)";
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "c.img", 20000);
  MakeDenseImage(dir / "d.img", 17000);
  const std::string results = dir / "results.json";
  const std::string earlier = "{\"earlier\":true}\n";
  testlog_test::WriteFile(results, earlier);
  const auto run = testsupport::RunRatebox({"--display=headless", "--drive=C:" + (dir / "c.img"),
                                            "--drive=D:" + (dir / "d.img"), "--json=" + results, "/c1:first",
                                            "/d2:second", "y", "+"},
                                           dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string text = ReadFile(results);
  ASSERT_EQ(text.substr(0, earlier.size()), earlier);   // appended, nothing lost
  EXPECT_EQ(testsupport::ResultsSchemaProblems(text.substr(earlier.size())), "");

  // The fields of each drive's line.
  const auto drives = JqRows(results,
                             "select(.kind == \"drive\") | [.drive, .path, .size_sectors, .logical_sector_bytes, .cached, "
                             ".holes, .mode, .passes, .statistic, .calibration_sector, .started, .comment, "
                             ".total_bytes, .total_ms, .averages.life_kb_s, .averages.area_kb_s, "
                             ".averages.line_kb_s, (.blocks | length)] | @tsv");
  ASSERT_EQ(drives.size(), 2u) << text;
  const std::vector<std::string> logged = testlog_test::CrLfLines(ReadFile(dir / "ratebox.log"));
  ASSERT_EQ(logged.size(), size_t(testlog::kHeaderLines + 2 * testlog::kRecordLines));
  const struct {
    const char* drive;
    std::string path;
    const char* size_sectors;
    const char* holes;
    const char* passes;
    const char* comment;
  } expected[] = {{"C", dir / "c.img", "20000", "true", "1", "(R) first"},
                  {"D", dir / "d.img", "17000", "false", "2", "(R) second"}};
  const std::regex iso_time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(expected[k].drive);
    const std::vector<std::string>& d = drives[k];
    ASSERT_EQ(d.size(), 18u);
    EXPECT_EQ(d[0], expected[k].drive);
    EXPECT_EQ(d[1], expected[k].path);
    EXPECT_EQ(d[2], expected[k].size_sectors);
    EXPECT_EQ(d[3], "512");
    EXPECT_TRUE(d[4] == "true" || d[4] == "false") << d[4];
    EXPECT_EQ(d[5], expected[k].holes);
    EXPECT_EQ(d[6], "repeat");
    EXPECT_EQ(d[7], expected[k].passes);
    EXPECT_EQ(d[8], "mean");
    EXPECT_TRUE(std::regex_match(d[10], iso_time)) << d[10];
    EXPECT_EQ(d[11], expected[k].comment);
    EXPECT_EQ(d[17], "127");

    testlog::RecordNumbers log;
    ASSERT_TRUE(testlog::ReadRecordNumbers(logged, size_t(testlog::kHeaderLines) + k * testlog::kRecordLines, log));
    EXPECT_EQ(Number(d[7]), log.passes);
    EXPECT_EQ(Number(d[9]), log.calibration_sector);
    EXPECT_EQ(Number(d[12]), double(log.total_bytes));
    EXPECT_EQ(Number(d[13]), log.total_time_ms);
    EXPECT_EQ(Number(d[14]), log.averages.life_kb_s);
    EXPECT_EQ(Number(d[15]), log.averages.area_kb_s);
    EXPECT_EQ(Number(d[16]), log.averages.linear_kb_s);

    // Each block: the log row's figures, and every pass, whose mean the row
    // holds to its decimals.
    const auto blocks = JqRows(results, "select(.kind == \"drive\" and .drive == \"" + std::string(expected[k].drive) +
                                            "\") | .blocks[] | [.spb, .ms, .kb_s, (.pass_ms | length), "
                                            "(.pass_ms | add / length)] | @tsv");
    ASSERT_EQ(blocks.size(), size_t(measure::MaxSec));
    for (size_t i = 0; i < blocks.size(); ++i) {
      SCOPED_TRACE(i + 1);
      const std::vector<std::string>& b = blocks[i];
      ASSERT_EQ(b.size(), 5u);
      EXPECT_EQ(Number(b[0]), double(i + 1));
      EXPECT_EQ(Number(b[1]), log.time_ms[i]);
      EXPECT_EQ(Number(b[2]), log.rate_kb_s[i]);
      EXPECT_EQ(b[3], expected[k].passes);
      EXPECT_NEAR(Number(b[4]), log.time_ms[i], 5e-7 * (1 + 1e-9));
    }
  }
}

// "-" sends the lines to standard output; a file that cannot take them
// part-way stops the program with the file and the reason.
TEST(ResultsJsonEndToEnd, StandardOutputAndAFileThatFillsUp) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "c.img", 9000);
  const std::vector<std::string> drive = {"--display=headless", "--drive=C:" + (dir / "c.img")};

  auto arguments = drive;
  arguments.insert(arguments.end(), {"--json=-", "/c1", "+"});
  auto run = testsupport::RunRatebox(arguments, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  testlog_test::WriteFile(dir / "out.json", run.out);
  const auto rows = JqRows(dir / "out.json", "[.drive, (.blocks | length)] | @tsv");
  ASSERT_EQ(rows.size(), 1u) << run.out;
  EXPECT_EQ(testsupport::ResultsSchemaProblems(run.out), "");
  EXPECT_EQ(rows[0], (std::vector<std::string>{"C", "127"}));

  // A file that has reached the file-size limit (as on a quota), the
  // limit set by the shell that starts the program.
  testlog_test::WriteFile(dir / "full.json", std::string(1024, ' '));
  std::string command = "trap '' XFSZ; ulimit -f 2; exec '" RATEBOX_BINARY "' --pause-clock=virtual";
  for (const std::string& argument : drive) command += " '" + argument + "'";
  command += " --json=full.json /c1 +";
  run = testsupport::RunProgram("/bin/sh", {"-c", command}, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("ratebox: cannot write the results file full.json: File too large\n"), std::string::npos)
      << run.err;
}

// Passes made as sweeps: the results line names the order, the log's drive
// line says so beside the median, and an order that is none is refused.
TEST(ResultsJsonEndToEnd, ASweepRunSaysSoInTheResultsAndTheLog) {
  ASSERT_TRUE(std::filesystem::exists(kJq)) << "jq is needed (Debian package jq)";
  testsupport::TempDir dir;
  MakeDenseImage(dir / "c.img", 20000);
  const std::vector<std::string> drive = {"--display=headless", "--drive=C:" + (dir / "c.img")};
  auto arguments = drive;
  arguments.insert(arguments.end(), {"--order=sweep", "--statistic=median", "--json=" + (dir / "out.json"), "/c2", "y", "+"});
  auto run = testsupport::RunRatebox(arguments, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto rows = JqRows(dir / "out.json", "[.order, .statistic, .passes, (.blocks[0].pass_ms | length)] | @tsv");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"sweep", "median", "2", "2"}));
  EXPECT_NE(ReadFile(dir / "ratebox.log").find("Testing drive volume C: median of passes; passes made as sweeps\r\n"),
            std::string::npos);

  arguments = drive;
  arguments.insert(arguments.end(), {"--order=zigzag", "/c1", "+"});
  run = testsupport::RunRatebox(arguments, dir.path());
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("--order is block or sweep (not \"zigzag\")"), std::string::npos) << run.err;
}

// A target that could not be created is refused before anything runs: no
// screen, no measurement, no log.
TEST(ResultsJsonEndToEnd, AnUnwritableTargetIsRefusedAtStartUp) {
  testsupport::TempDir dir;
  testsupport::MakeImage(dir / "c.img", 9000);
  const struct {
    std::string target;
    std::string error;
  } cases[] = {
      {dir / "missing/out.json", "ratebox: --json: cannot create " + (dir / "missing/out.json") +
                                     ": the folder " + (dir / "missing") + " does not exist\n"},
      {dir / "folder", "ratebox: --json: " + (dir / "folder") + " is a folder\n"},
      {dir / std::string(251, 'j') + ".json",
       "ratebox: --json: cannot create " + (dir / std::string(251, 'j')) +
           ".json: the name is longer than its folder's file system takes (255 bytes at most)\n"},
      {dir / "c.img/out.json", "ratebox: --json: cannot create " + (dir / "c.img/out.json") + ": " +
                                   (dir / "c.img") + " is a file, not a folder\n"},
      {dir / "..", "ratebox: --json: " + (dir / "..") + " names a folder, not a file: name a file\n"},
  };
  std::filesystem::create_directory(dir / "folder");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const auto run = testsupport::RunRatebox({"--display=headless", "--drive=C:" + (dir / "c.img"),
                                              "--snap=" + (dir / "snaps"), "--json=" + c.target, "/c1", "y", "+"},
                                             dir.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, c.error);
    EXPECT_TRUE(testsupport::SnapFiles(dir / "snaps").empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "ratebox.log"));
  }
}

}  // namespace
