#pragma once
// Shared by the measurement tests: drives whose reads take a set time on a
// test clock and fail chosen requests, and a recorder standing in for the
// graph screen, the outputs of a drive's record and the measurement pause.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "settings/run_settings.h"
#include "measure/calibration.h"
#include "measure/drive_measurement.h"
#include "measure/drive_result.h"
#include "measure/interval_timer.h"
#include "measure/measure_pause.h"
#include "measure/sector_reader.h"
#include "host/clock.h"
#include "host/disk.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"

namespace measuretest {

// The interval timer's counts: advanced only by the reads of TimedDrive.
inline uint32_t test_counts = 0;
inline uint32_t ReadTestCounts() { return test_counts; }

inline uint32_t CountsOf(double ms) {
  return static_cast<uint32_t>(std::lround(ms * host::clock::kCountsPerSecond / 1000.0));
}

struct ReadRequest {
  uint64_t start = 0;
  uint32_t count = 0;
};

// An in-memory drive that records every request, fails the sectors and the
// requests it is told to fail, and advances the test clock by each read's
// cost. Reads past its end fail as sector not found.
class TimedDrive : public host::disk::Drive {
 public:
  explicit TimedDrive(uint64_t size_sectors) : size_sectors_(size_sectors) {}

  uint16_t Read(uint64_t start, uint32_t count, uint8_t* buffer) override {
    const size_t index = requests.size();
    requests.push_back({start, count});
    if (cost_ms) test_counts += CountsOf(cost_ms(start, count));
    std::memset(buffer, 0, static_cast<size_t>(count) * 512);
    if (start + count > size_sectors_) return host::disk::kSectorNotFound;
    bool fails = fail_all || failing_requests.count(index) > 0;
    for (uint64_t s = start; s < start + count && !fails; ++s) fails = failing.count(s) > 0;
    return fails ? host::disk::kDataError : uint16_t{0};
  }
  uint64_t SizeSectors() const override { return size_sectors_; }
  bool Cached() const override { return cached; }
  uint32_t LogicalSectorBytes() const override { return logical_sector_bytes; }
  bool Holes(uint64_t start, uint64_t count) const override {
    holes_asked.push_back({start, static_cast<uint32_t>(count)});
    return holes;
  }

  std::vector<ReadRequest> requests;
  std::function<double(uint64_t start, uint32_t count)> cost_ms;  // none: reads take no time
  std::set<uint64_t> failing;          // sectors whose reads fail
  std::set<size_t> failing_requests;   // by the request's index in requests
  bool fail_all = false;
  bool cached = false;                 // as if read through the system's cache
  bool holes = false;                  // the answer to every question about holes
  uint32_t logical_sector_bytes = 512;
  mutable std::vector<ReadRequest> holes_asked;

 private:
  uint64_t size_sectors_;
};

inline std::vector<TimedDrive*> InstallTimedDrives(const std::vector<std::pair<char, uint64_t>>& drives) {
  std::vector<host::disk::DriveEntry> table;
  std::vector<TimedDrive*> handles;
  for (const auto& [letter, size] : drives) {
    host::disk::DriveEntry entry;
    entry.letter = letter;
    entry.path = std::string("test:") + letter;
    auto drive = std::make_unique<TimedDrive>(size);
    handles.push_back(drive.get());
    entry.drive = std::move(drive);
    table.push_back(std::move(entry));
  }
  host::disk::SetDriveTable(std::move(table));
  return handles;
}

// What the measurement asked of the graph, the outputs and the pause, in order.
struct Event {
  std::string what;          // "open", "begin", "pass", "curve", "label", "mark", "legend", "finished", "pause"
  int spb_or_row = 0;        // SPB, legend row, colour or pause ms
  double value = 0;          // rate, average or peak
  int32_t scale_max = 0;
  int colour = 0;
  char letter = 0;
  std::string text;          // legend text
  size_t reads_before = 0;   // requests of the first test drive made so far
};

struct Recorder {
  std::vector<Event> events;
  std::vector<measure::DriveResult> finished;   // as handed on, drive by drive
  TimedDrive* watched = nullptr;   // whose request count each event notes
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
};

inline Recorder recorder;

inline void Note(Event event) {
  event.reads_before = recorder.watched ? recorder.watched->requests.size() : 0;
  recorder.events.push_back(std::move(event));
}

inline Event Named(const char* what) {
  Event event;
  event.what = what;
  return event;
}

inline int32_t ScaleMaxAfter(double rate_kb_s, int32_t scale_max) {
  return recorder.raised_scale_max != 0 && rate_kb_s > scale_max ? recorder.raised_scale_max : scale_max;
}

// The date line texts the recording graph shows.
inline const std::string kTestDateText = "Test Date: Wednesday  2/3/93";
inline const std::string kTestTimeText = "  09:05:03";

inline void RecordPause(int ms) {
  Event e = Named("pause");
  e.spb_or_row = ms;
  Note(e);
}

inline measure::MeasureOutputs RecordingOutputs() {
  return measure::MeasureOutputs{
      {[](double peak, int32_t& scale_max, bool& ok) {
        scale_max = recorder.scale_max;
        ok = recorder.graph_opens;
        Event e = Named("open");
        e.value = peak;
        Note(e);
      },
      [](int colour) {
        Event e = Named("begin");
        e.colour = colour;
        Note(e);
      },
      [](int spb, double rate, int32_t scale_max, int colour) {
        Event e = Named("pass");
        e.spb_or_row = spb;
        e.value = rate;
        e.scale_max = scale_max;
        e.colour = colour;
        Note(e);
        return ScaleMaxAfter(rate, scale_max);
      },
      [](int spb, double rate, int32_t scale_max) {
        Event e = Named("curve");
        e.spb_or_row = spb;
        e.value = rate;
        e.scale_max = scale_max;
        Note(e);
        return ScaleMaxAfter(rate, scale_max);
      },
      [](char letter) {
        Event e = Named("label");
        e.letter = letter;
        Note(e);
      },
      [](int row, double average, int32_t scale_max) {
        Event e = Named("mark");
        e.spb_or_row = row;
        e.value = average;
        e.scale_max = scale_max;
        Note(e);
      },
      [](int row, char letter, const std::string& text) {
        Event e = Named("legend");
        e.spb_or_row = row;
        e.letter = letter;
        e.text = text;
        Note(e);
      }},
      [](std::string& date_text, std::string& time_text) {
        date_text = kTestDateText;
        time_text = kTestTimeText;
      },
      [](const measure::DriveResult& result) {
        Event e = Named("finished");
        e.letter = result.drive.letter;
        Note(e);
        recorder.finished.push_back(result);
      },
  };
}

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
    settings::program = settings::TestSettings{};
    recorder = Recorder{};
    results.clear();
    measure::pause_ms = RecordPause;
    measure::DiskError = 0;
    measure::TimerOverhead = 0;
    test_counts = 0;
    host::clock::SetCountSource(ReadTestCounts);
    pc::ResetVideoToTextMode();
    pc::con::Window(1, 1, 80, 25);
    pc::con::ClrScr();
    ASSERT_TRUE(measure::TakeReadBuffer());
  }
  void TearDown() override {
    measure::ReleaseReadBuffer();
    measure::pause_ms = measure::DefaultPause();
    host::clock::SetCountSource(nullptr);
    host::disk::SetDriveTable({});
  }

  // A fresh start within one test, for a table of cases.
  void Reset() {
    TearDown();
    SetUp();
  }

  // Measures the drive list on the recording graph, each drive calibrated
  // at its entry's calibration sector, with the size given for it and the
  // peak rate given for all. results gets the records.
  bool Measure(double peak_kb_s, const std::vector<int64_t>& sizes_sectors) {
    std::vector<measure::DriveCalibration> calibrations;
    for (size_t j = 0; j < sizes_sectors.size(); ++j)
      calibrations.push_back({settings::program.drives[j].calibration_sector, sizes_sectors[j], peak_kb_s});
    return measure::MeasureDrives(calibrations, RecordingOutputs(), results);
  }
  std::vector<measure::DriveResult> results;

  // Puts drive `letter` as the next entry of the drive list.
  settings::TestDrive& AddDrive(char letter, int32_t passes, int32_t calibration_sector = 0, std::string comment = "") {
    settings::TestDrive& entry = settings::program.drives[settings::program.drive_list.size()];
    settings::program.drive_list += letter;
    entry.letter = letter;
    entry.drive_number = static_cast<uint8_t>(letter - 'A');
    entry.passes = passes;
    entry.calibration_sector = calibration_sector;
    entry.comment = std::move(comment);
    return entry;
  }
};

}  // namespace measuretest
