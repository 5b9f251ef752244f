#pragma once
// Fixtures of the log analysis's tests: logs written by the real writer, the
// analysis run in a folder of its own with a key script, the graph calls it
// makes recorded, and the screens of its key waits read back from snaps.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "graph/graph_actions.h"
#include "graph/graph_screen.h"
#include "graph/curve_sink.h"
#include "pc/dos.h"
#include "frontend/frontend.h"
#include "pc/keyboard.h"
#include "frontend/snap.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "testlog/copy_file.h"
#include "testlog/log_analysis.h"
#include "testlog/log_format.h"
#include "testlog/log_writer.h"
#include "tests/support/faulty_files.h"
#include "tests/support/run_program.h"
#include "tests/testlog/log_test_support.h"
#include "tests/support/headless_front_end.h"

namespace analysis_test {

// Test k of a log: drive C:, D: or E: in turn, its own comment, date, time
// and curve. Every third test is the fastest of its three.
inline host::clock::DateTime LoggedMoment(int k);
inline measure::DriveResult LoggedCurve(int k) {
  measure::DriveResult result;
  const double per_sector_ms = (k % 3 == 1) ? 0.11 : 0.2 + 0.003 * k;
  for (int spb = 1; spb <= measure::MaxSec; ++spb)
    result.curve.time_ms[size_t(spb - 1)] = 0.4 + 0.0123457 * k + per_sector_ms * spb + 0.0371 * (spb % 7);
  result.drive.letter = char('C' + k % 3);
  result.drive.drive_number = uint8_t(2 + k % 3);
  result.drive.passes = 1 + k % 9;
  result.drive.calibration_sector = 10 + k;
  result.drive.comment = "(R) test number " + std::to_string(k + 1);
  result.total_time_ms = 1000.0 + k;
  result.averages = {1000.0 + k, 900.0 + k, 800.0 + k};
  result.total_bytes = 4161536;
  result.run_begun = LoggedMoment(k);
  result.completed = true;
  return result;
}
// Sunday 5/12/93, Friday 12/25/93 or Wednesday 2/3/93 in turn.
inline host::clock::DateTime LoggedMoment(int k) {
  static constexpr host::clock::DateTime kDays[] = {{1993, 5, 12, 0}, {1993, 12, 25, 5}, {1993, 2, 3, 3}};
  host::clock::DateTime moment = kDays[k % 3];
  moment.hour = 9 + k % 10;
  moment.minute = (k * 7) % 60;
  moment.second = (k * 13) % 60;
  return moment;
}
inline std::string LoggedRecord(int k) {
  return testlog::JoinLines(testlog::RecordLines(LoggedCurve(k)));
}
inline std::string Header() { return testlog::JoinLines(testlog::HeaderLines()); }

// A log of the tests 0 to count - 1, written by the log writer.
inline void WriteLog(const std::string& name, int count) {
  testlog::LogFiles platform_files;
  for (int k = 0; k < count; ++k) {
    const testlog::LogWriteResult result = testlog::AppendLogRecord(platform_files, name, LoggedCurve(k));
    ASSERT_EQ(result.step, testlog::LogWriteStep::Done);
  }
}

// What the analysis drew, one entry per curve.
struct DrawnCurve {
  int colour = -1;
  std::vector<std::pair<int, double>> points;   // SPB and rate
  char label = 0;
  int colour_again = -1;                        // selected again for the legend
  int legend_row = 0;
  double average_kb_s = 0;
  char legend_letter = 0;
  std::string comment;
};
struct GraphRecord {
  int opens = 0;
  double peak_kb_s = -1;
  bool open_ok = true;                          // what the recorded OpenGraph answers
  std::string order;                            // O open, B begin, P points, L label, M mark, T text, A actions
  std::vector<DrawnCurve> curves;
  int actions = 0;
  bool immediate = true;
  char actions_letter = 0;
  std::string actions_comment;
  int32_t scale_max = 0;
  bool axis_raised = false;                     // a point gave back another scale_max
  std::array<std::array<pc::TextCell, 80>, 25> screen_at_open{};
  bool graphics_at_actions = false;             // the graph screen had switched into graphics
  std::vector<uint8_t> frame_at_actions;        // the frame as the graph actions got it
};
// The graph screen as the analysis draws on it, each call noted in record.
class RecordingGraph final : public graph::CurveSink {
 public:
  explicit RecordingGraph(GraphRecord& record) : record_(record) {}

  bool OpenGraph(double peak_kb_s, const host::clock::DateTime& opened) override {
    Note('O');
    ++record_.opens;
    record_.peak_kb_s = peak_kb_s;
    record_.screen_at_open = pc::machine.text;
    const bool ok = graph::OpenGraph(state_, palettes_, peak_kb_s, opened);
    record_.scale_max = state_.axis.scale_max;
    return ok && record_.open_ok;
  }
  void BeginCurve(int colour) override {
    if (!record_.order.empty() && record_.order.back() == 'L') {
      record_.curves.back().colour_again = colour;
    } else {
      record_.curves.emplace_back();
      record_.curves.back().colour = colour;
    }
    Note('B');
    graph::BeginCurve(state_, colour);
  }
  // The analysis draws no pass points: one shows as a failure.
  void PlotPassPoint(int spb, double, int) override { ADD_FAILURE() << "a pass point at SPB " << spb; }
  void PlotCurvePoint(int spb, double rate_kb_s) override {
    Note('P');
    record_.curves.back().points.emplace_back(spb, rate_kb_s);
    const int32_t before = state_.axis.scale_max;
    graph::PlotCurvePoint(state_, spb, rate_kb_s);
    if (state_.axis.scale_max != before) record_.axis_raised = true;
  }
  void LabelCurveEnd(char letter) override {
    Note('L');
    record_.curves.back().label = letter;
    graph::LabelCurveEnd(state_, letter);
  }
  void DrawAverageMark(int row, double average_kb_s) override {
    Note('M');
    record_.curves.back().legend_row = row;
    record_.curves.back().average_kb_s = average_kb_s;
    graph::DrawAverageMark(state_, row, average_kb_s);
  }
  void DrawLegendText(int row, char letter, const std::string& comment) override {
    Note('T');
    EXPECT_EQ(row, record_.curves.back().legend_row);
    record_.curves.back().legend_letter = letter;
    record_.curves.back().comment = comment;
    graph::DrawLegendText(state_, row, letter, comment);
  }

  // The analysis draws each curve once.
  void RedrawCurve(int, const std::vector<double>&) override { ADD_FAILURE() << "a curve drawn again"; }

  // The graph actions, noted, then the program's own.
  exporter::ExportFailure Actions(bool immediate, char letter, const std::string& comment) {
    Note('A');
    ++record_.actions;
    record_.immediate = immediate;
    record_.actions_letter = letter;
    record_.actions_comment = comment;
    record_.graphics_at_actions = pc::machine.mode == pc::VideoMode::Graphics640x480;
    record_.frame_at_actions.assign(pc::machine.frame.begin(), pc::machine.frame.end());
    return graph::OfferGraphActions(palettes_, immediate, letter, comment);
  }

 private:
  void Note(char step) {
    if (step != 'P' || record_.order.empty() || record_.order.back() != 'P') record_.order += step;
  }
  GraphRecord& record_;
  // The graph's own record and the palettes, as the program hands them over.
  graph::GraphState state_;
  graph::Palettes palettes_;
};

// The screen shows the text row by row as UTF-8; the attribute of a cell
// (1-based column and row) of a snap.
inline uint8_t SnapAttribute(const std::string& snap_path, int column, int row) {
  std::istringstream text(testlog_test::ReadFile(snap_path));
  std::string line;
  for (int i = 0; i < 25 + row && std::getline(text, line);) ++i;
  return uint8_t(std::stoi(line.substr(size_t(column - 1) * 2, 2), nullptr, 16));
}
// A row (1-based) of the text screen as it is now, in plain characters.
inline std::string ScreenRow(int row) {
  std::string text;
  for (const pc::TextCell& cell : pc::machine.text[size_t(row - 1)]) text += char(cell.character);
  return text;
}
inline bool ScreenShows(const std::string& wanted) {
  for (int row = 1; row <= 25; ++row)
    if (ScreenRow(row).find(wanted) != std::string::npos) return true;
  return false;
}

// Runs in a folder of its own, which is the current directory, with the
// graph calls recorded and a snap at every key wait.
class AnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartHeadless();
    pc::con::SetTextMode();
    previous_directory_ = std::filesystem::current_path();
    std::filesystem::current_path(work_.path());
    testsupport::SnapInto(snaps_.path());
    record = GraphRecord{};
  }
  void TearDown() override {
    pc::dos::SetFreeMemory(nullptr);
    testsupport::SnapInto("");
    std::filesystem::current_path(previous_directory_);
  }
  static void Keys(const std::string& script) {
    pc::keyboard::SetScript(pc::keys::ParseKeyScript(script).keys);
  }
  testlog::AnalysisStop Analyze(const std::string& script) {
    Keys(script);
    return testlog::AnalyzeLog({graph_, [this](bool immediate, char letter, const std::string& comment) {
                                  return graph_.Actions(immediate, letter, comment);
                                }},
                               files_);
  }
  GraphRecord record;
  std::string Work(const std::string& name) const { return work_ / name; }
  testsupport::FaultyFiles files_;   // the analysis' files, with the faults a test sets
  std::vector<std::string> Waits() const { return testsupport::SnapFiles(snaps_.path()); }
  // The rows (0-based) of the screen at the n-th key wait (0-based).
  std::vector<std::string> WaitRows(size_t n) const {
    const auto waits = Waits();
    return n < waits.size() ? testsupport::SnapRows(waits[n]) : std::vector<std::string>(25);
  }
  std::string WaitSnap(size_t n) const { return Waits().at(n); }

 private:
  RecordingGraph graph_{record};
  std::filesystem::path previous_directory_;
  testsupport::TempDir work_;
  testsupport::TempDir snaps_;
};

}  // namespace analysis_test
