#pragma once
// Shared by the measurement tests: the test drive on its test clock, and a
// recorder standing in for the graph screen (under the run's graph, which
// turns what the measurement tells into drawing), the outputs of a drive's
// record and the measurement pause, with the program's own run screen as
// the observer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/run_screen.h"
#include "app/run_sequence.h"
#include "graph/curve_sink.h"
#include "graph/run_graph.h"
#include "host/clock.h"
#include "host/disk.h"
#include "measure/calibration.h"
#include "measure/drive_measurement.h"
#include "measure/drive_result.h"
#include "measure/interval_timer.h"
#include "measure/measure_context.h"
#include "measure/sector_reader.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "settings/run_settings.h"
#include "tests/support/test_drive.h"

namespace measuretest {

using testsupport::CountsOf;
using testsupport::InstallTestDrives;
using testsupport::ReadRequest;
using testsupport::TestDrive;

// What the measurement asked of the graph, the outputs and the pause, in order.
struct Event {
  std::string what;          // "open", "begin", "pass", "curve", "redraw", "label", "mark", "legend", "finished", "pause"
  int spb_or_row = 0;        // SPB, legend row, colour or pause ms
  double value = 0;          // rate, average or peak
  int32_t scale_max = 0;     // the recording graph's axis at the call
  int colour = 0;
  char letter = 0;
  std::string text;          // legend text
  size_t reads_before = 0;   // requests of the watched test drive made so far
};

// A graph that records every call and keeps an axis as the graph does, and
// the outputs that collect each finished drive's record.
class Recorder final : public graph::CurveSink, public measure::MeasureOutputs {
 public:
  std::vector<Event> events;
  std::vector<measure::DriveResult> finished;   // as handed on, drive by drive
  std::vector<std::vector<double>> redrawn_curves;   // each curve drawn whole, in order
  TestDrive* watched = nullptr;   // whose request count each event notes
  bool graph_opens = true;
  int32_t scale_max = 800;
  // What a point above the axis raises it to, as the graph would; 0 keeps
  // the axis whatever the point.
  int32_t raised_scale_max = 0;

  std::vector<Event> Only(const std::string& what) const {
    std::vector<Event> out;
    for (const Event& e : events)
      if (e.what == what) out.push_back(e);
    return out;
  }

  void Note(Event event) {
    event.reads_before = watched ? watched->requests.size() : 0;
    event.scale_max = scale_max;
    events.push_back(std::move(event));
  }
  static Event Named(const char* what, int spb_or_row = 0, double value = 0) {
    Event event;
    event.what = what;
    event.spb_or_row = spb_or_row;
    event.value = value;
    return event;
  }

  bool OpenGraph(double peak_kb_s, const host::clock::DateTime& opened) override {
    Note(Named("open", 0, peak_kb_s));
    opened_at.push_back(opened);
    return graph_opens;
  }
  std::vector<host::clock::DateTime> opened_at;   // the moment of each opening
  void BeginCurve(int colour) override {
    Event e = Named("begin");
    e.colour = colour;
    Note(e);
  }
  void PlotPassPoint(int spb, double rate_kb_s, int colour) override {
    Event e = Named("pass", spb, rate_kb_s);
    e.colour = colour;
    Note(e);
    Raise(rate_kb_s);
  }
  void PlotCurvePoint(int spb, double rate_kb_s) override {
    Note(Named("curve", spb, rate_kb_s));
    Raise(rate_kb_s);
  }
  void LabelCurveEnd(char drive_letter) override {
    Event e = Named("label");
    e.letter = drive_letter;
    Note(e);
  }
  void DrawAverageMark(int row, double average_kb_s) override { Note(Named("mark", row, average_kb_s)); }
  void DrawLegendText(int row, char drive_letter, const std::string& comment) override {
    Event e = Named("legend", row);
    e.letter = drive_letter;
    e.text = comment;
    Note(e);
  }
  void RedrawCurve(int colour, const std::vector<double>& rates_kb_s) override {
    Event e = Named("redraw");
    e.colour = colour;
    Note(e);
    redrawn_curves.push_back(rates_kb_s);
    for (const double rate_kb_s : rates_kb_s) Raise(rate_kb_s);
  }
  void DriveFinished(const measure::DriveResult& result) override {
    Event e = Named("finished");
    e.letter = result.drive.letter;
    Note(e);
    finished.push_back(result);
  }

 private:
  void Raise(double rate_kb_s) {
    if (raised_scale_max != 0 && rate_kb_s > scale_max) scale_max = raised_scale_max;
  }
};

// The program's run screen, which also keeps the steps it is told of.
class RecordingScreen final : public app::RunScreen {
 public:
  RecordingScreen(app::Program& program, app::AnimationRandom& animation_random)
      : app::RunScreen(program.settings.log_on, program.settings.animation_history, animation_random,
                       measure::WorkOfRun(app::PlanOfRun(program.settings, program.configuration))) {}
  void StepDone(const measure::WorkStep& step) override {
    steps_seen.push_back(step);
    app::RunScreen::StepDone(step);
  }
  std::vector<measure::WorkStep> steps_seen;
};

// The text screen's rows as plain text, for looking up messages.
inline std::string ScreenText() {
  std::string out;
  for (const auto& row : pc::machine.text) {
    for (const auto& cell : row) out += static_cast<char>(cell.character);
    out += '\n';
  }
  return out;
}

class MeasureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program.settings = settings::TestSettings{};
    program.configuration = app::RunConfiguration{};
    recorder = Recorder{};
    pausing = &recorder;
    screen_.reset();
    results.clear();
    context = measure::MeasureContext(TestClock());
    testsupport::test_counts = 0;
    pc::ResetVideoToTextMode();
    pc::con::Window(1, 1, 80, 25);
    pc::con::ClrScr();
    ASSERT_TRUE(context.buffer.Take());
  }
  void TearDown() override {
    context.buffer.Release();
    pausing = nullptr;
    host::disk::SetDriveTable({});
  }

  // A fresh start within one test, for a table of cases.
  void Reset() {
    TearDown();
    SetUp();
  }

  // The run screen as the observer, made when a test first asks, so that
  // it sees the settings the test chose.
  RecordingScreen& Screen() {
    if (!screen_) screen_.emplace(program, animation_random);
    return *screen_;
  }
  // The kinds of the busy animation are drawn from it.
  app::AnimationRandom animation_random;

  // Measures the drive list on the recording graph as the program does: the
  // plan from the settings, each drive calibrated at its entry's calibration
  // sector, with the size given for it and the peak rate given for all; the
  // entries keep what the measurement made of them. results gets the records.
  bool Measure(double peak_kb_s, const std::vector<int64_t>& sizes_sectors) {
    std::vector<measure::DriveCalibration> calibrations;
    for (size_t j = 0; j < sizes_sectors.size(); ++j)
      calibrations.push_back({program.settings.drives[j].calibration_sector, sizes_sectors[j], peak_kb_s});
    return MeasureCalibrated(calibrations);
  }
  bool MeasureCalibrated(const std::vector<measure::DriveCalibration>& calibrations,
                         measure::MeasureOutputs* outputs = nullptr) {
    graph::RunGraph run_graph(recorder, program.settings.live_pass_points);
    const bool opened = measure::MeasureDrives(app::PlanOfRun(program.settings, program.configuration), calibrations,
                                               {run_graph, outputs ? *outputs : recorder, Screen(), context},
                                               results);
    app::KeepMeasuredEntries(program.settings, results);
    return opened;
  }
  // The program's records, as main makes them: the settings the tests
  // choose, the configuration, the graph, the log.
  app::Program program;
  std::vector<measure::DriveResult> results;
  Recorder recorder;
  // The run's clock is the test drive's (its reads advance it), its pause
  // the recorder's.
  static measure::RunClock TestClock() { return {testsupport::ReadTestCounts, RecordPause}; }
  measure::MeasureContext context{TestClock()};

  // Puts drive `letter` as the next entry of the drive list.
  settings::TestDrive& AddDrive(char letter, int32_t passes, int32_t calibration_sector = 0, std::string comment = "") {
    settings::TestDrive& entry = program.settings.drives[program.settings.drive_list.size()];
    program.settings.drive_list += letter;
    entry.letter = letter;
    entry.drive_number = static_cast<uint8_t>(letter - 'A');
    entry.passes = passes;
    entry.calibration_sector = calibration_sector;
    entry.comment = std::move(comment);
    return entry;
  }

 private:
  // The pause has no context of its own: it records into the running test's recorder.
  static inline Recorder* pausing = nullptr;
  static void RecordPause(int ms) {
    if (pausing != nullptr) pausing->Note(Recorder::Named("pause", ms));
  }
  std::optional<RecordingScreen> screen_;
};

}  // namespace measuretest
