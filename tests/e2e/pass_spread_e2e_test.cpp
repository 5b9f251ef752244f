// Whether a drive's passes agree, as every output says it, from a whole
// unattended run of the program's test run in this process on a test drive
// whose read times the test chooses (on the test clock, so the times are
// exact): a drive slow in some passes at many block sizes is unsteady on the
// log's drive line, the summary line, the legend, the picture's comment and
// in the results file; a
// drive whose passes agree is steady on the summary line and in the results
// file and marked nowhere else; 3 passes leave the spread unknown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/platform_options.h"
#include "app/program_records.h"
#include "app/run_sequence.h"
#include "host/disk.h"
#include "pc/text_console.h"
#include "settings/run_settings.h"
#include "tests/support/headless_front_end.h"
#include "tests/support/results_schema.h"
#include "tests/support/run_program.h"
#include "tests/support/test_drive.h"
#include "tests/support/use_command_tail.h"
#include "tests/support/virtual_pause_clock.h"
#include "tests/testlog/log_test_support.h"

namespace {

using nlohmann::json;

// How the timed reads of each block size go: every pass alike, or every
// third pass twice as slow at the even block sizes from 2 to 126 (63 of
// them).
enum class Passes : uint8_t { Agree, SlowThirdAtEvenSizes };

struct SpreadCase {
  const char* name;
  Passes passes;
  int pass_count;
  settings::PassStatistic statistic;
  const char* summary_ends;   // what the summary line says after "passes N mean"
  json steady;
  size_t unsteady_blocks;
  bool marked;                // " [unsteady]" on the drive line and the legend
};

void PrintTo(const SpreadCase& c, std::ostream* out) { *out << c.name; }

// 0.5 ms + 0.01 ms a sector; the calibration's and the synch reads (one
// sector each) always so, and the timed reads of a block size slowed pass
// by pass as the case says.
void ChooseReadTimes(testsupport::TestDrive& drive, Passes passes) {
  auto made = std::make_shared<std::map<uint32_t, int>>();   // timed reads made, by size
  drive.cost_ms = [passes, made](uint64_t, uint32_t count) {
    const double ms = 0.5 + 0.01 * count;
    if (count < 2 || passes == Passes::Agree) return ms;
    const int pass = (*made)[count]++;
    return count % 2 == 0 && pass % 3 == 0 ? 2 * ms : ms;
  };
}

struct RunSeen {
  std::string drive_line, summary, results;
  bool legend_marked = false;
  std::string picture_comment;
};

// An unattended run with a log and a results file, in a folder of its own.
RunSeen RunOnChosenDrive(const SpreadCase& c, const testsupport::TempDir& dir) {
  const testsupport::VirtualPauseClock no_waits;
  char* before = getcwd(nullptr, 0);
  EXPECT_EQ(chdir(dir.path().c_str()), 0);
  testsupport::StartHeadless();
  pc::con::SetTextMode();
  app::Program program;
  app::PlatformOptions options;
  options.command_tail = "/c" + std::to_string(c.pass_count) + ":disk y +";
  options.json_file = dir / "results.json";
  options.pictures = {dir / "graph.svg", dir / "graph.pcx"};
  testsupport::UseCommandTail(program.configuration, options.command_tail, options);
  program.settings.first_menu_entry = true;
  program.settings.statistic = c.statistic;
  auto drives = testsupport::InstallTestDrives({{'C', 200000}});
  ChooseReadTimes(*drives[0], c.passes);
  app::TestRun(program, {testsupport::ReadTestCounts, pc::con::Delay});
  host::disk::SetDriveTable({});

  RunSeen seen;
  // The legend row as the finished graph's SVG draws it, and the PCX
  // picture's comment (its last 53 bytes: the letter, ": " and the comment).
  // The SVG sets each character apart: its texts are what is left between the tags.
  std::string svg_texts;
  bool in_tag = false;
  for (const char ch : testlog_test::ReadFile(dir / "graph.svg")) {
    if (ch == '<' || ch == '>') in_tag = ch == '<';
    else if (!in_tag && ch != '\n') svg_texts += ch;
  }
  EXPECT_NE(svg_texts.find("(R) disk"), std::string::npos);
  seen.legend_marked = svg_texts.find("(R) disk [unsteady]") != std::string::npos;
  const std::string pcx = testlog_test::ReadFile(dir / "graph.pcx");
  EXPECT_GT(pcx.size(), 53u);
  if (pcx.size() > 53) seen.picture_comment = pcx.substr(pcx.size() - 53).c_str();
  seen.summary = program.outcome.summary_lines;
  seen.results = testlog_test::ReadFile(dir / "results.json");
  const std::string log = testlog_test::ReadFile(dir / "ratebox.log");
  const size_t line_at = log.find("Testing drive volume C:");
  if (line_at != std::string::npos) seen.drive_line = log.substr(line_at, log.find("\r\n", line_at) - line_at);
  EXPECT_EQ(chdir(before), 0);
  free(before);
  return seen;
}

class PassSpreadEndToEnd : public ::testing::TestWithParam<SpreadCase> {};

TEST_P(PassSpreadEndToEnd, EveryOutputSaysWhetherThePassesAgree) {
  const SpreadCase& c = GetParam();
  testsupport::TempDir dir;
  const RunSeen seen = RunOnChosenDrive(c, dir);

  const std::string statistic = c.statistic == settings::PassStatistic::Median ? "median" : "mean";
  const std::string passes_said = "passes " + std::to_string(c.pass_count) + " " + statistic + " ";
  ASSERT_NE(seen.summary.find(passes_said), std::string::npos) << seen.summary;
  // The spread comes last, after the knee's "KB/s".
  const size_t at = seen.summary.rfind("KB/s ");
  ASSERT_NE(at, std::string::npos) << seen.summary;
  EXPECT_EQ(seen.summary.substr(at + 5), std::string(c.summary_ends) + "\n");

  const json line = json::parse(seen.results, nullptr, false);
  ASSERT_FALSE(line.is_discarded()) << seen.results;
  EXPECT_EQ(testsupport::ResultsSchemaProblems(seen.results), "");
  EXPECT_EQ(line["steady"], c.steady);
  EXPECT_EQ(line["unsteady_blocks"].size(), c.unsteady_blocks);
  for (const json& block : line["blocks"]) {
    if (c.pass_count < 6) {
      EXPECT_TRUE(block["median_ci_ms"].is_null());
      continue;
    }
    // The interval's ends are passes of the block size, around its median.
    ASSERT_EQ(block["median_ci_ms"].size(), 2u);
    EXPECT_LE(block["median_ci_ms"][0].get<double>(), block["median_ci_ms"][1].get<double>());
  }

  ASSERT_FALSE(seen.drive_line.empty());
  EXPECT_LT(seen.drive_line.size(), 256u);
  EXPECT_EQ(seen.drive_line.find("[unsteady]") != std::string::npos, c.marked) << seen.drive_line;
  EXPECT_EQ(seen.legend_marked, c.marked);
  EXPECT_EQ(seen.picture_comment, c.marked ? "C: (R) disk [unsteady]" : "C: (R) disk");
}

INSTANTIATE_TEST_SUITE_P(
    , PassSpreadEndToEnd,
    ::testing::Values(
        SpreadCase{"slow_passes_at_many_sizes_are_unsteady", Passes::SlowThirdAtEvenSizes, 9,
                   settings::PassStatistic::Mean,
                   "unsteady: the passes disagree at 63 of 127 block sizes; the median is the robust choice", false, 63,
                   true},
        SpreadCase{"the_median_of_unsteady_passes_says_what_the_life_average_counts", Passes::SlowThirdAtEvenSizes, 9,
                   settings::PassStatistic::Median,
                   "unsteady: the passes disagree at 63 of 127 block sizes; the life average counts every pass",
                   false, 63, true},
        SpreadCase{"passes_that_agree_are_steady", Passes::Agree, 9, settings::PassStatistic::Mean, "steady", true, 0,
                   false},
        SpreadCase{"three_passes_leave_the_spread_unknown", Passes::SlowThirdAtEvenSizes, 3,
                   settings::PassStatistic::Mean, "spread unknown: fewer than 6 passes", nullptr, 0, false}),
    [](const ::testing::TestParamInfo<SpreadCase>& info) { return std::string(info.param.name); });

}  // namespace
