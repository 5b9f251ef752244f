/*
 * Measures test drives whose read costs and failures are set by each test, then checks the exact
 * requests, the graph calls and the finished records. A test installs its drives, changes the
 * settings, adds drives with their passes, calibration sector and comment, and calls Measure with
 * the peak rate and the drive sizes. Afterwards the drives hold their requests in order, recorder
 * holds the events in order, and results holds one record a drive. These are shared by the whole
 * test, so a test that measures more than once calls Reset before it sets up the next run.
 */
#include "measure/drive_measurement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/utc_offset.h"
#include "measure/rate_statistics.h"
#include "tests/measure/measure_fixture.h"
#include "pc/machine_clock.h"

namespace measuretest {
namespace {

using settings::ReadMode;

// There are 127 block sizes, so one pass over all of them reads 1 + 2 + ... + 127 = 8128 sectors,
// or 4161536 bytes. The pass limits and totals below rest on these two numbers.
constexpr int kBlockSizes = measure::MaxSec;

// Without read errors the requests alternate: synch read, timed read.
struct SplitReads {
  std::vector<ReadRequest> synch, timed;
};
// Even positions are taken as synch reads and odd ones as timed reads. One repeated read shifts
// every later position, so a list with a failure has to be cut to start at a synch read before it
// comes here.
SplitReads Split(const std::vector<ReadRequest>& requests) {
  SplitReads out;
  for (size_t k = 0; k < requests.size(); ++k) (k % 2 == 0 ? out.synch : out.timed).push_back(requests[k]);
  return out;
}

using DriveMeasurementTest = MeasureTest;

TEST_F(DriveMeasurementTest, RepeatModeReadsTheCalibrationSectorBeforeEveryTimedReadFromSectorZero) {
  auto drives = InstallTestDrives({{'C', 40000}});
  AddDrive('C', 2, 42);
  ASSERT_TRUE(Measure(100.0, {40000}));

  const SplitReads reads = Split(drives[0]->requests);
  ASSERT_EQ(reads.timed.size(), 2u * kBlockSizes);
  ASSERT_EQ(reads.synch.size(), reads.timed.size());
  for (size_t k = 0; k < reads.timed.size(); ++k) {
    EXPECT_EQ(reads.synch[k].start, 42u);
    EXPECT_EQ(reads.synch[k].count, 1u);
    EXPECT_EQ(reads.timed[k].start, 0u);
    // Both passes of a block size come before the next size: timed reads 0 and 1 have one sector,
    // 2 and 3 have two, and the last pair has 127.
    EXPECT_EQ(reads.timed[k].count, k / 2 + 1);   // two passes at each block size
  }
}

TEST_F(DriveMeasurementTest, SequentialModeWalksOnFrom381AndTheSynchReadKeepsItsDistance) {
  auto drives = InstallTestDrives({{'C', 40000}});
  program.settings.read_mode = ReadMode::Sequential;
  constexpr int64_t c = 17;
  AddDrive('C', 1, c);
  ASSERT_TRUE(Measure(100.0, {40000}));

  const SplitReads reads = Split(drives[0]->requests);
  ASSERT_EQ(reads.timed.size(), static_cast<size_t>(kBlockSizes));
  uint64_t next = 381;
  for (size_t k = 0; k < reads.timed.size(); ++k) {
    EXPECT_EQ(reads.timed[k].start, next) << "block size " << k + 1;
    EXPECT_EQ(reads.timed[k].count, k + 1);
    // Both positions advance by the same block, so the distance stays 381 - 17 = 364 sectors for
    // the whole walk.
    EXPECT_EQ(static_cast<int64_t>(reads.timed[k].start - reads.synch[k].start), 381 - c);
    next += reads.timed[k].count;
  }
  EXPECT_EQ(reads.synch.front().start, static_cast<uint64_t>(c));
  // Before the last block the walk has covered 1 + ... + 126 = 8001 sectors, and 381 + 8001 =
  // 8382. The 127 sectors of the last block then end at 8508.
  EXPECT_EQ(reads.timed.back().start, 8382u);
  EXPECT_EQ(reads.timed.back().start + reads.timed.back().count - 1, 8508u);
}

TEST_F(DriveMeasurementTest, EveryDriveStartsAfreshAndIsLimitedByItsOwnSize) {
  for (ReadMode mode : {ReadMode::Repeat, ReadMode::Sequential}) {
    SCOPED_TRACE(mode == ReadMode::Repeat ? "Repeat" : "Sequential");
    Reset();
    auto drives = InstallTestDrives({{'C', 40000}, {'D', 20000}});
    program.settings.read_mode = mode;
    // Nine passes are asked of both drives, more than either can hold, so each count below shows
    // the limit of that drive's own size.
    AddDrive('C', 9, 3);
    AddDrive('D', 9, 5);
    ASSERT_TRUE(Measure(100.0, {40000, 20000}));

    const uint64_t first = mode == ReadMode::Sequential ? 381 : 0;
    const SplitReads c_reads = Split(drives[0]->requests);
    const SplitReads d_reads = Split(drives[1]->requests);
    EXPECT_EQ(c_reads.timed.front().start, first);
    EXPECT_EQ(d_reads.timed.front().start, first);
    EXPECT_EQ(c_reads.synch.front().start, 3u);
    EXPECT_EQ(d_reads.synch.front().start, 5u);
    EXPECT_EQ(c_reads.timed.size(), 4u * kBlockSizes);   // 40,000 / 8,128
    EXPECT_EQ(d_reads.timed.size(), 2u * kBlockSizes);   // 20,000 / 8,128
    EXPECT_EQ(program.settings.drives[0].passes, 4);
    EXPECT_EQ(program.settings.drives[1].passes, 2);
  }
}

TEST_F(DriveMeasurementTest, PassesAreLimitedByTheDriveSizeStoredBackAndCountedInTheTotals) {
  struct Case {
    uint64_t size_sectors;
    int32_t asked, used;
  };
  // The passes used are those asked, at most the size divided by 8128 and at least 1. A drive of
  // 2880 sectors still gets one pass, 0 is raised to 1, and 100000 sectors would allow 12 but only
  // 3 are asked.
  for (const Case& test : {Case{2880, 5, 1}, Case{2880, 1, 1}, Case{40000, 9, 4}, Case{40000, 0, 1},
                           Case{100000, 3, 3}, Case{8128, 1, 1}}) {
    SCOPED_TRACE(std::to_string(test.size_sectors) + " sectors, passes " + std::to_string(test.asked));
    Reset();
    auto drives = InstallTestDrives({{'C', test.size_sectors}});
    // The synch reads cost time as well, so the total would come out too high if they were counted
    // in it.
    drives[0]->cost_ms = [](uint64_t, uint32_t count) { return 0.5 + 0.01 * count; };
    program.settings.log_on = true;
    program.settings.log_file_name = "ratebox.log";
    AddDrive('C', test.asked);
    ASSERT_TRUE(Measure(100.0, {static_cast<int64_t>(test.size_sectors)}));

    EXPECT_EQ(program.settings.drives[0].passes, test.used);
    EXPECT_EQ(Split(drives[0]->requests).timed.size(), static_cast<size_t>(test.used) * kBlockSizes);
    ASSERT_EQ(results.size(), 1u);
    const measure::DriveResult& logged = results[0];
    EXPECT_TRUE(logged.completed);
    EXPECT_EQ(logged.drive.passes, test.used);
    EXPECT_EQ(logged.total_bytes, static_cast<uint64_t>(test.used) * 4161536u);
    // The total time is every timed read of every pass.
    double expected_ms = 0;
    // One pass takes 127 * 0.5 + 8128 * 0.01 = 144.78 ms. Bytes per millisecond are KB/s with 1 KB
    // as 1000 bytes, so the life average is 4161536 / 144.78, about 28744 KB/s, whatever the
    // number of passes.
    for (int spb = 1; spb <= kBlockSizes; ++spb) expected_ms += test.used * (0.5 + 0.01 * spb);
    EXPECT_NEAR(logged.total_time_ms, expected_ms, expected_ms * 1e-4);
    const double life = 4161536.0 / (expected_ms / test.used);
    EXPECT_NEAR(logged.averages.life_kb_s, life, life * 1e-4);
  }
}

TEST_F(DriveMeasurementTest, TheTimeTableHoldsTheAverageOfThePassesAndTheCurveItsRates) {
  auto drives = InstallTestDrives({{'C', 40000}});
  // Pass 1 of every block size takes 1 ms longer than pass 2.
  drives[0]->cost_ms = [](uint64_t start, uint32_t count) {
    // The counter moves only on timed reads, which start at sector 0 in Repeat mode, while the
    // synch reads are at sector 9. Its even values are therefore first passes and its odd values
    // second passes.
    static int timed = 0;
    if (start != 0) return 0.0;   // the synch reads
    (void)count;
    return timed++ % 2 == 0 ? 3.0 : 2.0;
  };
  AddDrive('C', 2, 9);
  ASSERT_TRUE(Measure(100.0, {40000}));

  const auto curve_points = recorder.Only("curve");
  ASSERT_EQ(curve_points.size(), static_cast<size_t>(kBlockSizes));
  for (int spb = 1; spb <= kBlockSizes; ++spb) {
    EXPECT_NEAR(results[0].curve.time_ms[static_cast<size_t>(spb - 1)], 2.5, 1e-3);
    const std::vector<double>& pass_times_ms = results[0].pass_times_ms[static_cast<size_t>(spb - 1)];
    ASSERT_EQ(pass_times_ms.size(), 2u);
    EXPECT_NEAR(pass_times_ms[0], 3.0, 1e-3);
    EXPECT_NEAR(pass_times_ms[1], 2.0, 1e-3);
    EXPECT_EQ(curve_points[static_cast<size_t>(spb - 1)].spb_or_row, spb);
    // The rate is worked out from the averaged time: 127 sectors are 65024 bytes, and over 2.5 ms
    // that gives 26009.6 KB/s.
    EXPECT_NEAR(curve_points[static_cast<size_t>(spb - 1)].value, spb * 512 / 2.5, spb * 512 / 2.5 * 1e-4);
    EXPECT_EQ(curve_points[static_cast<size_t>(spb - 1)].scale_max, recorder.scale_max);
  }
  EXPECT_NEAR(results[0].total_time_ms, 2 * kBlockSizes * 2.5, 0.05);
}

TEST_F(DriveMeasurementTest, LivePassPointsGiveOneDotPerPassAndOneCurvePointPerBlockSize) {
  auto drives = InstallTestDrives({{'C', 40000}});
  // A timed read costs 0.25 ms a sector, and the synch read at sector 1 a fixed 0.1 ms.
  drives[0]->cost_ms = [](uint64_t start, uint32_t count) { return start == 0 ? 0.25 * count : 0.1; };
  program.settings.live_pass_points = true;
  AddDrive('C', 3, 1);
  ASSERT_TRUE(Measure(100.0, {40000}));

  std::vector<Event> plots;
  for (const Event& e : recorder.events)
    if (e.what == "pass" || e.what == "curve") plots.push_back(e);
  ASSERT_EQ(plots.size(), 4u * kBlockSizes);
  for (int spb = 1; spb <= kBlockSizes; ++spb) {
    for (int k = 0; k < 4; ++k) {
      // Each block size takes four places in the list, three dots and then its curve point, so a
      // dot drawn after the curve point would fail here.
      const Event& e = plots[static_cast<size_t>((spb - 1) * 4 + k)];
      EXPECT_EQ(e.what, k < 3 ? "pass" : "curve");
      EXPECT_EQ(e.spb_or_row, spb);
      if (k < 3) {
        EXPECT_EQ(e.colour, 10);
        EXPECT_EQ(e.scale_max, recorder.scale_max);
      }
    }
  }
  // Without the word, no dots.
  Reset();
  // Reset has put the settings back, so live_pass_points is off again for this second run.
  InstallTestDrives({{'C', 40000}});
  AddDrive('C', 3, 1);
  ASSERT_TRUE(Measure(100.0, {40000}));
  EXPECT_TRUE(recorder.Only("pass").empty());
  EXPECT_EQ(recorder.Only("curve").size(), static_cast<size_t>(kBlockSizes));
}

TEST_F(DriveMeasurementTest, GraphCallsFrameEachCurveWithColourAverageAndTaggedLegend) {
  std::vector<std::pair<char, uint64_t>> table;
  std::vector<int64_t> sizes;
  const std::string long_comment(50, 'x');
  for (char letter = 'C'; letter <= 'I'; ++letter) {
    // 9000 sectors hold the whole sequential walk of one pass, which ends at sector 8508, so no
    // drive has to start its walk again.
    table.push_back({letter, 9000});
    sizes.push_back(9000);
  }
  InstallTestDrives(table);
  program.settings.read_mode = ReadMode::Sequential;
  for (char letter = 'C'; letter <= 'I'; ++letter) AddDrive(letter, 1, 2, letter == 'C' ? long_comment : "disk");
  ASSERT_TRUE(Measure(200.0, sizes));

  const auto opens = recorder.Only("open");
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_DOUBLE_EQ(opens[0].value, 250.0);   // 1.25 times the peak in Sequential mode

  // Each drive has its own colour from 10 up to 15. The seventh drive shares 15 with the sixth, as
  // the colours stop there.
  const std::vector<int> colours{10, 11, 12, 13, 14, 15, 15};
  const auto begins = recorder.Only("begin");
  const auto labels = recorder.Only("label");
  const auto marks = recorder.Only("mark");
  const auto legends = recorder.Only("legend");
  // The graph is begun twice for a drive, once before its curve and once before its mark and
  // legend, so seven drives give 14 calls.
  ASSERT_EQ(begins.size(), 14u);
  ASSERT_EQ(labels.size(), 7u);
  ASSERT_EQ(marks.size(), 7u);
  ASSERT_EQ(legends.size(), 7u);
  for (int j = 1; j <= 7; ++j) {
    const auto k = static_cast<size_t>(j - 1);
    const char letter = static_cast<char>('C' + j - 1);
    EXPECT_EQ(begins[2 * k].colour, colours[k]);
    EXPECT_EQ(begins[2 * k + 1].colour, colours[k]);
    EXPECT_EQ(labels[k].letter, letter);
    EXPECT_EQ(marks[k].spb_or_row, j);
    EXPECT_EQ(legends[k].spb_or_row, j);
    EXPECT_EQ(legends[k].letter, letter);
    // The tagged text is written back to the settings, so the legend and the stored comment are
    // the same.
    EXPECT_EQ(legends[k].text, program.settings.drives[k].comment);
  }
  // The tag takes 4 characters and the whole is cut to 50, so 46 of the 50 characters of the
  // comment remain.
  EXPECT_EQ(legends[0].text, "(S) " + std::string(46, 'x'));
  EXPECT_EQ(legends[1].text, "(S) disk");

  // Per drive: begin, the curve, label, begin again, mark, legend.
  std::vector<std::string> order;
  for (const Event& e : recorder.events)
    if (e.what != "curve" && e.what != "pause") order.push_back(e.what);
  // Its record is handed on before the next drive begins.
  const std::vector<std::string> first_drive{"open", "begin", "label", "begin", "mark", "legend", "finished", "begin"};
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 8), first_drive);
  // The mark is the line-of-best-fit average of the drive just measured.
  ASSERT_EQ(results.size(), 7u);
  EXPECT_DOUBLE_EQ(marks[6].value, results[6].averages.linear_kb_s);
}

TEST_F(DriveMeasurementTest, RepeatModeScalesByOnePointOneFiveAndAClosedGraphReadsNothing) {
  auto drives = InstallTestDrives({{'C', 40000}});
  AddDrive('C', 1);
  recorder.graph_opens = false;
  EXPECT_FALSE(Measure(1000.0, {40000}));
  // The attempt to open is recorded even though it is refused, and nothing follows it. The comment
  // also stays without its tag, so a run that never began leaves the settings as they were.
  ASSERT_EQ(recorder.events.size(), 1u);
  EXPECT_DOUBLE_EQ(recorder.events[0].value, 1150.0);
  EXPECT_TRUE(drives[0]->requests.empty());
  EXPECT_EQ(program.settings.drives[0].comment, "");
}

TEST_F(DriveMeasurementTest, EveryPassEndsWithATwentyMsPauseAfterAnyRepeatedReads) {
  auto drives = InstallTestDrives({{'C', 40000}});
  // With a drive to watch, each pause event notes how many reads that drive had received by then,
  // which places the pauses among the reads.
  recorder.watched = drives[0];
  // These are positions in the request list, not sectors. Request 0 is the synch read, 1 and 2
  // fail, and 3 succeeds, so four reads come before the first pause and two before each later one.
  drives[0]->failing_requests = {1, 2};   // the first timed read and its first repetition
  AddDrive('C', 2, 50);
  ASSERT_TRUE(Measure(100.0, {40000}));

  const auto pauses = recorder.Only("pause");
  ASSERT_EQ(pauses.size(), 2u * kBlockSizes);
  for (const Event& p : pauses) EXPECT_EQ(p.spb_or_row, measure::kPassPauseMs);
  EXPECT_EQ(pauses[0].reads_before, 4u);   // synch, timed, two repeats
  for (size_t k = 1; k < pauses.size(); ++k) EXPECT_EQ(pauses[k].reads_before - pauses[k - 1].reads_before, 2u);
}

TEST_F(DriveMeasurementTest, FailedReadsMoveBothPositionsFiveOnAndTheRunCompletes) {
  // Repeat mode: a failed synch read of the calibration sector.
  {
    auto drives = InstallTestDrives({{'C', 40000}});
    drives[0]->failing_requests = {0};
    AddDrive('C', 1, 50);
    ASSERT_TRUE(Measure(100.0, {40000}));
    const auto& r = drives[0]->requests;
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[0].start, 50u);
    EXPECT_EQ(r[1].start, 55u);   // the synch read again, 5 on
    EXPECT_EQ(r[2].start, 5u);    // the timed read moved with it
    EXPECT_EQ(r[2].count, 1u);
    // The failed synch read is left out so that the list again starts with a synch read, as Split
    // needs.
    const SplitReads reads = Split(std::vector<ReadRequest>(r.begin() + 1, r.end()));
    ASSERT_EQ(reads.timed.size(), static_cast<size_t>(kBlockSizes));
    for (size_t k = 0; k < reads.timed.size(); ++k) {
      EXPECT_EQ(reads.synch[k].start, 55u);
      EXPECT_EQ(reads.timed[k].start, 5u);   // from now on every timed read
    }
    EXPECT_EQ(recorder.Only("label").size(), 1u);
  }
  // Sequential mode: a failed timed read has already moved both by the block.
  Reset();
  auto drives = InstallTestDrives({{'C', 40000}});
  // failing names sectors, so a read that covers sector 381 fails whenever it comes. The walk has
  // moved past it after the first failure and does not meet it again.
  drives[0]->failing.insert(381);
  program.settings.read_mode = ReadMode::Sequential;
  program.settings.log_on = true;
  AddDrive('C', 2, 20);
  ASSERT_TRUE(Measure(100.0, {40000}));
  const auto& r = drives[0]->requests;
  // The failed read had already moved the timed position from 381 to 382, and 5 more give 387; the
  // synch position goes from 20 to 26 in the same way. The repetition itself moves neither, so the
  // next pass starts at 26 and 387, still 361 sectors apart.
  const std::vector<std::pair<uint64_t, uint32_t>> expected{
      {20, 1}, {381, 1},  // fails
      {387, 1},           // repeated 1 + 5 on, without a synch read
      {26, 1}, {387, 1},  // the next pass starts where the repetition started
      {27, 1}, {388, 2}};
  ASSERT_GE(r.size(), expected.size());
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(r[k].start, expected[k].first) << "request " << k;
    EXPECT_EQ(r[k].count, expected[k].second) << "request " << k;
  }
  EXPECT_EQ(recorder.Only("curve").size(), static_cast<size_t>(kBlockSizes));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_TRUE(results[0].completed);
}

TEST_F(DriveMeasurementTest, ADriveWhoseReadsKeepFailingIsGivenUpAndTheNextIsMeasured) {
  struct Case {
    uint64_t size_sectors;
    const char* why;
    size_t reads;
  };
  // Each failed synch read moves on by 5 from sector 7. On 1000 sectors the starts are 7, 12, ...
  // 997, which are 199 reads, and the next would be at 1002, past the end. On 40000 sectors the
  // thousandth read is only at 5002, so the count of failures ends it first.
  for (const Case& test : {Case{40000, "1,000 reads failed in a row", 1000}, Case{1000, "reads failed up to the drive's end", 199}}) {
    SCOPED_TRACE(test.why);
    Reset();
    auto drives = InstallTestDrives({{'C', test.size_sectors}, {'D', 40000}});
    drives[0]->fail_all = true;
    program.settings.log_on = true;
    AddDrive('C', 1, 7, "bad");
    AddDrive('D', 1, 7, "good");
    ASSERT_TRUE(Measure(100.0, {static_cast<int64_t>(test.size_sectors), 40000}));

    EXPECT_EQ(drives[0]->requests.size(), test.reads);
    EXPECT_EQ(Split(drives[1]->requests).timed.size(), static_cast<size_t>(kBlockSizes));
    const std::string screen = ScreenText();
    EXPECT_NE(screen.find("Drive C: measurement stopped at 1 sectors per block, near sector "), std::string::npos) << screen;
    EXPECT_NE(screen.find(test.why), std::string::npos) << screen;
    EXPECT_NE(screen.find("(DiskError = 100B)"), std::string::npos) << screen;
    // The given-up drive has no average and its record says it did not
    // complete; the next one has both.
    const auto marks = recorder.Only("mark");
    ASSERT_EQ(marks.size(), 1u);
    // The second drive keeps row 2 although the first has no mark, so the rows still match the
    // order of the drives.
    EXPECT_EQ(marks[0].spb_or_row, 2);
    ASSERT_EQ(recorder.finished.size(), 2u);
    EXPECT_EQ(recorder.finished[0].drive.letter, 'C');
    EXPECT_FALSE(recorder.finished[0].completed);
    EXPECT_EQ(recorder.finished[0].drive.comment, "(R) bad");
    EXPECT_EQ(recorder.finished[0].averages.linear_kb_s, 0.0);
    EXPECT_EQ(recorder.finished[1].drive.letter, 'D');
    EXPECT_TRUE(recorder.finished[1].completed);
    const auto legends = recorder.Only("legend");
    ASSERT_EQ(legends.size(), 2u);
    // Only the legend is replaced by the reason; the record above keeps the drive's own tagged
    // comment.
    EXPECT_EQ(legends[0].text, "(R) no result: reads failed at 1 SPB");
    EXPECT_EQ(legends[1].text, "(R) good");
  }
}

TEST_F(DriveMeasurementTest, ASequentialWalkThatWouldPassTheDriveEndStartsAgainAt381) {
  auto drives = InstallTestDrives({{'A', 2880}});
  program.settings.read_mode = ReadMode::Sequential;
  AddDrive('A', 5, 4);
  ASSERT_TRUE(Measure(100.0, {2880}));

  const SplitReads reads = Split(drives[0]->requests);
  ASSERT_EQ(reads.timed.size(), static_cast<size_t>(kBlockSizes));
  for (size_t k = 0; k < reads.timed.size(); ++k) {
    // Up to 70 sectors per block the walk ends at sector 2865. The next block would reach 2936,
    // past the last sector, 2879, so the walk goes back. The synch position has to go back with it
    // to keep the distance of 381 - 4 = 377.
    EXPECT_LE(reads.timed[k].start + reads.timed[k].count, 2880u);
    EXPECT_EQ(reads.timed[k].start - reads.synch[k].start, 377u);
  }
  EXPECT_EQ(recorder.Only("label").size(), 1u);
}

TEST_F(DriveMeasurementTest, ReadsTimedAsZeroMsKeepEveryRateAndAverageFinite) {
  InstallTestDrives({{'C', 40000}});   // no cost: both readings are equal
  program.settings.live_pass_points = true;
  program.settings.log_on = true;
  AddDrive('C', 1);
  ASSERT_TRUE(Measure(100.0, {40000}));

  for (const Event& e : recorder.events) {
    EXPECT_TRUE(std::isfinite(e.value)) << e.what << " " << e.spb_or_row;
    if (e.what == "pass" || e.what == "curve") {
      // A rate is bytes divided by time, so a time of exactly zero would make it infinite. The
      // times kept in the record are therefore above zero even when the clock did not move.
      EXPECT_GT(e.value, 0.0);
    }
  }
  ASSERT_EQ(results.size(), 1u);
  const measure::DriveResult& logged = results[0];
  for (int spb = 1; spb <= kBlockSizes; ++spb) {
    EXPECT_GT(logged.curve.time_ms[static_cast<size_t>(spb - 1)], 0.0);
    EXPECT_TRUE(std::isfinite(logged.curve.Rate(spb)));
  }
  EXPECT_TRUE(std::isfinite(logged.averages.life_kb_s));
  EXPECT_TRUE(std::isfinite(logged.averages.area_kb_s));
  EXPECT_TRUE(std::isfinite(logged.averages.linear_kb_s));
  EXPECT_GT(logged.total_time_ms, 0.0);
}

TEST_F(DriveMeasurementTest, TwoDrivesGiveTwoRecordsEachWithItsOwnSizeAndCurve) {
  for (ReadMode mode : {ReadMode::Repeat, ReadMode::Sequential}) {
    SCOPED_TRACE(mode == ReadMode::Repeat ? "Repeat" : "Sequential");
    Reset();
    auto drives = InstallTestDrives({{'C', 40000}, {'D', 20000}});
    drives[0]->cost_ms = [](uint64_t, uint32_t count) { return 0.5 + 0.01 * count; };
    drives[1]->cost_ms = [](uint64_t, uint32_t count) { return 1.0 + 0.02 * count; };
    drives[1]->cached = true;
    program.settings.read_mode = mode;
    AddDrive('C', 9, 3, "first");
    AddDrive('D', 9, 5, "second");
    ASSERT_TRUE(Measure(100.0, {40000, 20000}));

    ASSERT_EQ(results.size(), 2u);
    ASSERT_EQ(recorder.finished.size(), 2u);
    const std::string tag = mode == ReadMode::Repeat ? "(R) " : "(S) ";
    struct Expected {
      char letter;
      int32_t passes, calibration_sector;
      std::string comment;
      double base_ms, per_sector_ms;
      bool cached;
    };
    // Nine passes were asked of each drive; 4 and 2 are what 40000 and 20000 sectors allow.
    const Expected expected[] = {{'C', 4, 3, tag + "first", 0.5, 0.01, false},
                                 {'D', 2, 5, tag + "second", 1.0, 0.02, true}};
    for (size_t k = 0; k < 2; ++k) {
      const measure::DriveResult& result = results[k];
      const Expected& want = expected[k];
      SCOPED_TRACE(want.letter);
      EXPECT_TRUE(result.completed);
      EXPECT_EQ(result.drive.letter, want.letter);
      EXPECT_EQ(result.drive.drive_number, want.letter - 'A');
      EXPECT_EQ(result.drive.passes, want.passes);   // as the drive's own size allows
      EXPECT_EQ(result.drive.calibration_sector, want.calibration_sector);
      EXPECT_EQ(result.drive.comment, want.comment);
      EXPECT_EQ(result.read_mode, mode);
      EXPECT_EQ(result.cached, want.cached);
      ASSERT_EQ(recorder.opened_at.size(), 1u);
      // Both records carry the same moment, as the graph is opened once for the whole run and not
      // for each drive.
      EXPECT_TRUE(result.run_begun == recorder.opened_at[0]) << "the moment the graph opened";
      EXPECT_EQ(result.total_bytes, static_cast<uint64_t>(want.passes) * 4161536u);
      double total_ms = 0;
      for (int spb = 1; spb <= kBlockSizes; ++spb) {
        const double read_ms = want.base_ms + want.per_sector_ms * spb;
        const auto i = static_cast<size_t>(spb - 1);
        EXPECT_NEAR(result.curve.time_ms[i], read_ms, 1e-3) << spb;
        ASSERT_EQ(result.pass_times_ms[i].size(), static_cast<size_t>(want.passes)) << spb;
        for (double pass_ms : result.pass_times_ms[i]) EXPECT_NEAR(pass_ms, read_ms, 1e-3) << spb;
        total_ms += want.passes * read_ms;
      }
      // Four passes of 144.78 ms and two of 289.56 ms both make 579.12 ms, so it is the times of
      // each block size and the pass counts that tell the two records apart.
      EXPECT_NEAR(result.total_time_ms, total_ms, total_ms * 1e-4);
      // What was handed on is the record returned.
      EXPECT_EQ(recorder.finished[k].drive.letter, want.letter);
      EXPECT_EQ(recorder.finished[k].curve.time_ms, result.curve.time_ms);
      EXPECT_EQ(recorder.finished[k].total_time_ms, result.total_time_ms);
    }
  }
}

// Besides its figures, the record tells what the outputs say of the device:
// its path, size and logical sector, whether the range the measurement read
// holds holes, and when the measurement began.
TEST_F(DriveMeasurementTest, TheRecordTellsOfTheDeviceAndWhenItsMeasurementBegan) {
  const host::clock::DateTime started = {2026, 12, 21, 1, 4, 5, 6, 0};
  // The clock is held at one moment for both modes, so the start time in each record can be
  // compared exactly. The call with nullptr at the end lets it go again for the tests that follow.
  pc::clock::SetFixedNow(&started);
  for (ReadMode mode : {ReadMode::Repeat, ReadMode::Sequential}) {
    SCOPED_TRACE(mode == ReadMode::Repeat ? "Repeat" : "Sequential");
    Reset();
    // E: holds one pass only, and the sequential walk goes round it.
    auto drives = InstallTestDrives({{'C', 40000}, {'E', 8200}});
    drives[0]->holes = true;
    drives[1]->logical_sector_bytes = 4096;
    program.settings.read_mode = mode;
    AddDrive('C', 2, 3);
    AddDrive('E', 2, 5);
    ASSERT_TRUE(Measure(100.0, {40000, 8200}));
    ASSERT_EQ(results.size(), 2u);
    const struct {
      const char* path;
      int64_t size_sectors;
      uint32_t logical_sector_bytes;
      bool holes;
    } expected[] = {{"test:C", 40000, 512, true}, {"test:E", 8200, 4096, false}};
    for (size_t k = 0; k < 2; ++k) {
      SCOPED_TRACE(expected[k].path);
      const measure::DriveResult& result = results[k];
      EXPECT_EQ(result.path, expected[k].path);
      EXPECT_EQ(result.size_sectors, expected[k].size_sectors);
      EXPECT_EQ(result.logical_sector_bytes, expected[k].logical_sector_bytes);
      EXPECT_EQ(result.holes, expected[k].holes);
      EXPECT_EQ(result.statistic, settings::PassStatistic::Mean);
      EXPECT_EQ(result.started.year, 2026);
      EXPECT_EQ(result.started.hour, 4);
      EXPECT_EQ(result.started.second, 6);
      // The expected offset is worked out for the same moment by the same function, so the result
      // does not depend on the time zone of the machine.
      EXPECT_EQ(result.started_utc_offset_minutes, host::clock::UtcOffsetMinutes(started));
      // Holes are looked for once, from sector 0 to the furthest sector read.
      uint64_t read_end = 0;
      // The end is one past the last sector read, and synch reads count too. As the range starts
      // at sector 0, its length equals this end: in Repeat mode 127, from the largest block read
      // at sector 0.
      for (const ReadRequest& request : drives[k]->requests) read_end = std::max(read_end, request.start + request.count);
      EXPECT_LE(read_end, static_cast<uint64_t>(expected[k].size_sectors));
      ASSERT_EQ(drives[k]->holes_asked.size(), 1u);
      EXPECT_EQ(drives[k]->holes_asked[0].start, 0u);
      EXPECT_EQ(drives[k]->holes_asked[0].count, read_end);
    }
  }
  pc::clock::SetFixedNow(nullptr);
}

}  // namespace
}  // namespace measuretest
