// The log analysis dialogue: each pass asks what to do with the chosen log;
// Graph lists its tests, takes the selection and draws the selected curves
// together; Read shows the log as text; Delete (from the second pass on,
// once a graph has been shown) removes the log's last test.
#include "testlog/log_analysis.h"

#include "console/file_picker.h"
#include "console/text_utils.h"
#include "graph/run_graph.h"
#include "host/clock.h"
#include "measure/rate_statistics.h"
#include "pc/key_codes.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "testlog/log_deletion.h"
#include "testlog/log_viewer.h"
#include "pc/machine_clock.h"

namespace testlog {

namespace con = pc::con;
namespace keys = pc::keys;

namespace {

constexpr uint8_t kPassAttribute = 0x07;      // light grey on black
constexpr uint8_t kHeadingAttribute = 0x1F;   // white on blue
constexpr uint8_t kPromptAttribute = 0x5E;    // yellow on magenta
constexpr int kDialogueBottomRow = 24;
constexpr int kFirstCurveColour = 10;
constexpr int kLastCurveColour = 15;
constexpr int kWrappedCurveColour = 9;

// What the analysis keeps from one pass to the next.
struct AnalysisState {
  bool first_pass = true;
  std::string log_name;      // full name, as the picker gave it
  std::string backup_name;   // in the current directory (BackupName)
};


bool HasFileName(const std::string& path) { return !path.empty() && path.back() != '/'; }

char DriveLetter(const LoggedTest& test) { return test.drive.empty() ? ' ' : test.drive[0]; }

// Graph, Read or (from the second pass on) Delete; Esc leaves. The answer
// stands on the screen where the cursor waits; Enter takes the "G" shown.
uint8_t AskWhatToDo(bool offer_delete) {
  if (offer_delete) {
    con::WriteLn("Graph or Read from the log?");
    con::Write("(option: Press D to delete last test in log.)  G/R/D: G");
  } else {
    con::Write("Graph or Read from the log? G/R: G");
  }
  con::GotoXY(con::WhereX() - 1, con::WhereY());
  for (;;) {
    const keys::Key press = con::ReadKeyPress();
    if (press.Extended()) continue;   // an extended key is no answer
    uint8_t key = console::UpperKey(press.ascii);
    if (key == keys::kEnterKey) key = 'G';
    if (key >= ' ' && key != 127) {
      con::WriteChar(key);
      con::GotoXY(con::WhereX() - 1, con::WhereY());
    }
    if (key == keys::kEscKey || key == 'G' || key == 'R' || (offer_delete && key == 'D')) return key;
  }
}

// Blanks the cells cells before the cursor, in reading order across line
// ends, and leaves the cursor on the first of them.
void EraseBack(int cells) {
  const con::WindowRect window = con::CurrentWindow();
  const int width = window.right - window.left + 1;
  int at = (con::WhereY() - 1) * width + (con::WhereX() - 1) - cells;
  if (at < 0) at = 0;
  for (int i = at; i < at + cells; ++i)
    con::PutCell(window.left + i % width, window.top + i / width, ' ', con::TextAttr());
  con::GotoXY(at % width + 1, at / width + 1);
}

// The codes typed, each followed by a comma but the last, closed by "~".
std::string TakeSelection(int tests_stored) {
  std::string selection;
  int entries = 0;
  while (entries < kMaxSelectedTests) {
    console::FlushKeyboard();
    const keys::Key press = con::ReadKeyPress();
    if (press.Extended()) {   // an extended key is no code
      console::Beep();
      continue;
    }
    const uint8_t key = console::UpperKey(press.ascii);
    if (key == keys::kEnterKey) break;
    const int test = TestOfCode(char(key));
    if (test >= 1 && test <= tests_stored) {
      con::WriteChar(key);
      con::WriteChar(',');
      selection += char(key);
      selection += ',';
      ++entries;
    } else if (key == keys::kBackspaceKey && entries > 0) {
      selection.resize(selection.size() - 2);
      EraseBack(2);
      --entries;
    } else {
      console::Beep();
    }
  }
  if (!selection.empty()) selection.pop_back();
  return selection + kSelectionEnd;
}

// The dialogue of one pass; false when it ends the analysis, otherwise the
// log's tests are read and the selection taken. A log that cannot be opened
// is left in stop.
bool PassDialogue(LogFiles& log_files, AnalysisState& state, LogReading& reading, std::string& selection, AnalysisStop& stop) {
  con::WriteLn("Extract data from a saved log file...(Ratebox.log is default)..");
  con::WriteLn();
  if (state.first_pass) {
    const console::PickResult picked =
        console::PickFile("*.log", console::PickerComments::Hidden);
    if (!HasFileName(picked.path)) return false;
    state.log_name = picked.path;
    state.backup_name = BackupName(picked.path);
  }
  console::ShowCursor();
  switch (AskWhatToDo(!state.first_pass)) {
    case 'R':
      console::HideCursor();
      ViewLog(state.log_name);
      return false;
    case 'D':
      stop.log_open_error = DeleteLastTest(log_files, state.log_name, state.backup_name);
      stop.log_name = state.log_name;
      return false;
    case 'G': break;
    default: return false;   // Esc
  }
  con::ClrScr();
  con::WriteLn("  (maximum = 28 Analyzed tests allowed)");
  console::ShowCursor();
  con::SetTextAttr(kHeadingAttribute);
  con::WriteLn(" Test  Date    Time      Dr  Comment... ");
  con::TextBackground(con::Black);
  if (!ReadLogForAnalysis(log_files, state.log_name, LogReadPurpose::Listing, reading)) {
    stop.log_open_error = LogOpenFailure(reading);
    stop.log_name = state.log_name;
    return false;
  }
  const uint8_t before = con::TextAttr();
  con::SetTextAttr(kPromptAttribute);
  con::Write(" ^^.....Select test(s) [comma delimited] : ");
  con::SetTextAttr(before);
  con::Write(" ");
  selection = TakeSelection(int(reading.tests.size()));
  return true;
}

void DrawTest(const LoggedTest& test, int legend_row, int& colour, graph::CurveSink& curves) {
  if (colour > kLastCurveColour) colour = kWrappedCurveColour;
  curves.BeginCurve(colour);
  for (const LoggedPoint& point : test.points) curves.PlotCurvePoint(point.spb, point.rate_kb_s);
  graph::FinishCurve(curves, legend_row, colour, DriveLetter(test), LineOfBestFitAverage(test.points), test.comment);
  ++colour;
}

// The selected tests in the order typed; a code may stand more than once.
std::vector<const LoggedTest*> SelectedTests(const LogReading& reading, const std::string& selection) {
  std::vector<const LoggedTest*> selected;
  for (const char code : selection) {
    const int test = TestOfCode(code);
    if (test >= 1 && test <= int(reading.tests.size())) selected.push_back(&reading.tests[size_t(test - 1)]);
  }
  return selected;
}

}  // namespace

double LineOfBestFitAverage(const std::array<LoggedPoint, measure::MaxSec>& points) {
  // The same sums and regression as a measured drive's; only the line's
  // average is wanted, so the time and passes handed over do not matter.
  measure::RateSums sums;
  for (const LoggedPoint& point : points) measure::AddRate(sums, point.spb, point.rate_kb_s);
  return measure::ComputeAverages(sums, 1.0, 1).linear_kb_s;
}

bool DrawTestsTogether(graph::CurveSink& curves, const std::vector<const LoggedTest*>& tests,
                       const host::clock::DateTime& opened) {
  double peak_kb_s = 0;
  for (const LoggedTest* test : tests)
    for (const LoggedPoint& point : test->points)
      if (point.rate_kb_s > peak_kb_s) peak_kb_s = point.rate_kb_s;
  if (!curves.OpenGraph(peak_kb_s, opened)) return false;
  int colour = kFirstCurveColour;
  for (size_t i = 0; i < tests.size(); ++i) DrawTest(*tests[i], int(i + 1), colour, curves);
  return true;
}

int CurveColourOf(int n) {
  // DrawTest's round: 10 to 15, then 9, then 10 again.
  const int cycle = kLastCurveColour - kFirstCurveColour + 2;
  const int at = (n - 1) % cycle;
  return at == cycle - 1 ? kWrappedCurveColour : kFirstCurveColour + at;
}

AnalysisStop AnalyzeLog(const AnalysisGraph& graph, LogFiles& log_files) {
  AnalysisState state;
  AnalysisStop stop;
  for (;;) {
    con::SetTextAttr(kPassAttribute);
    con::Window(1, 1, pc::kTextColumns, pc::kTextRows);
    con::ClrScr();
    con::Window(1, 1, pc::kTextColumns, kDialogueBottomRow);
    LogReading reading;
    std::string selection(1, kSelectionEnd);
    if (!PassDialogue(log_files, state, reading, selection, stop) || selection.front() == kSelectionEnd) return stop;

    const std::vector<const LoggedTest*> selected = SelectedTests(reading, selection);
    if (!DrawTestsTogether(graph.curves, selected, pc::clock::Now())) return stop;
    const LoggedTest& first = reading.tests.front();
    stop.graph_failure = graph.graph_actions(false, DriveLetter(first), first.comment);
    if (exporter::Failed(stop.graph_failure)) return stop;
    state.first_pass = false;
  }
}

}  // namespace testlog
