/*
 * Checks the calibration that precedes a measurement, against test drives whose cost per read is
 * scripted, so that each expected sector, rate and count can be worked out by hand. DynaSynch
 * times pairs of reads to choose a calibration sector, GetMaxRate then reads blocks of growing
 * size after that sector to find the peak rate, and CalibrateDrive runs the two in that order. The
 * tests look at the results, the drive's request log, the recorded pauses and the screen text.
 * Cases that share a test body call Reset first, since these records belong to the fixture. The
 * last group steps the busy animation directly and reads the cells of the text screen.
 */
#include "measure/calibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "app/busy_animation.h"
#include "tests/measure/measure_fixture.h"

namespace measuretest {
namespace {

namespace con = pc::con;

// Zero and the values below 0x1000 show that leading zeros are kept; 0xFFFF and 0xA5C3 show the
// letters in upper case.
TEST(HexWordTest, GivesFourUpperCaseDigitsMostSignificantFirst) {
  struct Case {
    uint16_t value;
    const char* text;
  };
  for (const Case& test : {Case{0x0802, "0802"}, Case{0xFFFF, "FFFF"}, Case{0, "0000"}, Case{0x100B, "100B"},
                           Case{0xA5C3, "A5C3"}, Case{0x0408, "0408"}})
    EXPECT_EQ(measure::HexWord(test.value), test.text);
}

using CalibrationTest = MeasureTest;

// The calibration sector, from a calibration whose reads all went well.
int32_t SynchSector(measure::MeasureContext& context, measure::RunObserver& screen, uint8_t drive, uint16_t passes, int row, int64_t& size_sectors) {
  // No scan can choose sector -1, so a calibration that leaves the result unset fails the caller's
  // comparison too.
  int32_t calibration_sector = -1;
  // EXPECT rather than ASSERT, because a fatal assertion can only return from a function without a
  // result.
  EXPECT_TRUE(measure::DynaSynch(drive, passes, row, context, screen, size_sectors, calibration_sector));
  return calibration_sector;
}

// The peak rate, from probes that all went well.
double PeakRate(measure::MeasureContext& context, measure::RunObserver& screen, uint8_t drive, uint16_t passes, int32_t calibration_sector, int32_t largest) {
  double peak_kb_s = 0;
  EXPECT_TRUE(measure::GetMaxRate(drive, passes, 1, calibration_sector, largest, context, screen, peak_kb_s));
  return peak_kb_s;
}

// The read pairs of the calibration: the last 2 x pairs requests.
std::vector<uint64_t> PairSectors(const std::vector<ReadRequest>& requests, size_t pairs) {
  // A shortfall is reported here but does not stop the helper: the unsigned start index below then
  // wraps past the end, the loop does not run and the caller gets an empty list.
  EXPECT_GE(requests.size(), 2 * pairs);
  std::vector<uint64_t> sectors;
  // Counting back from the end leaves out whatever was read before the first pair.
  for (size_t k = requests.size() - 2 * pairs; k < requests.size(); k += 2) {
    EXPECT_EQ(requests[k].count, 1u);
    EXPECT_EQ(requests[k + 1].start, 0u);   // each followed at once by sector 0
    EXPECT_EQ(requests[k + 1].count, 1u);
    sectors.push_back(requests[k].start);
  }
  return sectors;
}

// Letters A and B make one pass whatever number is asked, and a request for 0 passes still makes
// one.
TEST_F(CalibrationTest, DiskettesScanNineteenSectorsOnceOtherDrivesOneHundredPerPass) {
  struct Case {
    char letter;
    uint16_t passes;
    int passes_made;
    int span;
  };
  for (const Case& test : {Case{'A', 5, 1, 19}, Case{'B', 3, 1, 19}, Case{'C', 2, 2, 100}, Case{'D', 1, 1, 100},
                           Case{'E', 0, 1, 100}}) {
    SCOPED_TRACE(std::string(1, test.letter) + " passes " + std::to_string(test.passes));
    Reset();
    auto drives = InstallTestDrives({{test.letter, 40000}});
    recorder.watched = drives[0];
    int64_t size = 0;
    // Drives are numbered from 0 for A, so C is drive 2.
    const auto drive = static_cast<uint8_t>(test.letter - 'A');
    // Pairs all as quick: the first one scanned.
    EXPECT_EQ(SynchSector(context, Screen(), drive, test.passes, 1, size), test.span - 1);
    EXPECT_EQ(size, 40000);

    // C with 2 passes gives 2 x 100 = 200 pairs, which is 400 requests.
    const size_t pairs = static_cast<size_t>(test.passes_made * test.span);
    const std::vector<uint64_t> sectors = PairSectors(drives[0]->requests, pairs);
    EXPECT_LE(drives[0]->requests.size(), 2 * pairs + 1);   // the boot sector at most besides
    // Each pass scans downwards to sector 0. With a span of 19, k = 0 expects sector 18 and k = 18
    // expects sector 0; with a span of 100, k = 100 begins the second pass at sector 99 again.
    for (size_t k = 0; k < sectors.size(); ++k)
      EXPECT_EQ(sectors[k], static_cast<uint64_t>(test.span - 1) - k % static_cast<size_t>(test.span));
    const std::string line = "Passes = " + std::to_string(test.passes_made) +
                             ".  Working on read calibration for drive " + test.letter + ": ....";
    EXPECT_NE(ScreenText().find(line), std::string::npos) << ScreenText();
    EXPECT_NE(ScreenText().find("(Esc stops) \n"), std::string::npos) << "at the row's end: " << ScreenText();
    // A 20 ms pause after every pair.
    const auto pauses = recorder.Only("pause");
    EXPECT_EQ(pauses.size(), pairs);
    // For a pause event the field spb_or_row holds the length in milliseconds.
    for (const Event& p : pauses) EXPECT_EQ(p.spb_or_row, 20);
  }
}

// A pair costs the sector's read plus the read of sector 0 after it, and only a strictly quicker
// pair takes the lead. As the scan runs downwards, the higher of two equal sectors is met first
// and stays.
TEST_F(CalibrationTest, TheQuickestPairWinsTiesKeepTheSectorFoundFirst) {
  struct Case {
    const char* name;
    uint16_t passes;
    double zero_ms;                                     // every read of sector 0
    std::function<double(uint64_t sector, int pass)> sector_ms;
    int32_t expected;
  };
  // In the first case sectors 60, 40 and 0 all make pairs of 2 ms, and 60 is scanned first. The
  // last two cases pin the limit a pair has to beat: 130 + 125 = 255 ms is not taken, so the
  // result stays at sector 0, while 130 + 124.9 = 254.9 ms is.
  const std::vector<Case> cases{
      {"two equally quick: the higher", 1, 1.0, [](uint64_t s, int) { return s == 40 || s == 60 ? 1.0 : 4.0; }, 60},
      {"quickest is sector 0 itself", 1, 1.0, [](uint64_t, int) { return 4.0; }, 0},
      {"one strictly quickest", 1, 1.0, [](uint64_t s, int) { return s == 40 ? 0.5 : s == 60 ? 1.0 : 4.0; }, 40},
      {"a tie across passes: the earlier pass", 2, 1.0,
       [](uint64_t s, int pass) { return (s == 70 && pass == 1) || (s == 80 && pass == 2) ? 0.5 : 4.0; }, 70},
      {"quicker only in the second pass", 2, 1.0,
       [](uint64_t s, int pass) { return s == 30 && pass == 2 ? 0.5 : s == 90 ? 1.0 : 4.0; }, 30},
      {"every pair 255 ms or more", 1, 130.0, [](uint64_t s, int) { return s == 50 ? 125.0 : 200.0; }, 0},
      {"just under 255 ms", 1, 130.0, [](uint64_t s, int) { return s == 33 ? 124.9 : 200.0; }, 33},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Reset();
    auto drives = InstallTestDrives({{'C', 40000}});
    // Counts the reads of each sector other than 0. A pass reads a sector once, so the count after
    // the increment is the number of the current pass, starting at 1.
    auto seen = std::make_shared<std::map<uint64_t, int>>();
    drives[0]->cost_ms = [&test, seen](uint64_t start, uint32_t) {
      if (start == 0) return test.zero_ms;
      return test.sector_ms(start, ++(*seen)[start]);
    };
    int64_t size = 0;
    EXPECT_EQ(SynchSector(context, Screen(), 2, test.passes, 1, size), test.expected);
  }
}

// Settling early ends the calibration once one sector has led through two
// whole passes after the one that found it: never before the third pass
// when more are asked, never past the passes asked, and only when asked
// for; the peak rate is probed in the passes the calibration made.
TEST_F(CalibrationTest, ASettledCalibrationEndsOnceTheLeaderHeldTwoWholePasses) {
  // The member sector_ms is asked with the pass number as well, so a case can bring in a new
  // leader in a chosen pass.
  struct Case {
    const char* name;
    uint16_t passes;
    measure::CalibrationEnd end;
    std::function<double(uint64_t sector, int pass)> sector_ms;
    int passes_made;
    int32_t sector;
  };
  const auto steady = [](uint64_t s, int) { return s == 40 ? 0.5 : 4.0; };
  // The steady leader is found in pass 1 and holds passes 2 and 3, so three are made. Sector 70
  // takes over in pass 3 and holds 4 and 5, so five are made. A leader that beats its own time
  // (0.49, 0.48, 0.47 ms) does not restart the count. In the last case sectors 10, 20, 30 and 40
  // lead in turn at 0.9, 0.8, 0.7 and 0.6 ms, so nothing settles within the four passes.
  const std::vector<Case> cases{
      {"a steady leader: three passes of nine", 9, measure::CalibrationEnd::WhenSettled, steady, 3, 40},
      {"without settling every pass asked", 9, measure::CalibrationEnd::AllPasses, steady, 9, 40},
      {"one pass asked: one made", 1, measure::CalibrationEnd::WhenSettled, steady, 1, 40},
      {"two asked: both made", 2, measure::CalibrationEnd::WhenSettled, steady, 2, 40},
      {"a new leader in pass 3 starts the count again", 9, measure::CalibrationEnd::WhenSettled,
       [](uint64_t s, int pass) { return s == 70 && pass >= 3 ? 0.3 : s == 40 ? 0.5 : 4.0; }, 5, 70},
      {"the leader quicker again still leads", 9, measure::CalibrationEnd::WhenSettled,
       [](uint64_t s, int pass) { return s == 40 ? 0.5 - 0.01 * pass : 4.0; }, 3, 40},
      {"never settled: the passes asked", 4, measure::CalibrationEnd::WhenSettled,
       [](uint64_t s, int pass) { return s == static_cast<uint64_t>(10 * pass) ? 1.0 - 0.1 * pass : 4.0; }, 4, 40},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Reset();
    auto drives = InstallTestDrives({{'C', 40000}});
    auto seen = std::make_shared<std::map<uint64_t, int>>();
    drives[0]->cost_ms = [&test, seen](uint64_t start, uint32_t count) {
      // Single reads of sector 0 belong to the pairs and cost 1 ms; longer ones are the blocks of
      // the peak rate. Neither is counted in seen.
      if (start == 0) return count == 1 ? 1.0 : 0.01 * count;
      return test.sector_ms(start, ++(*seen)[start]);
    };
    const settings::TestDrive& entry = AddDrive('C', test.passes);
    measure::DriveCalibration calibration;
    ASSERT_TRUE(measure::CalibrateDrive(entry, 1, context, Screen(), calibration, test.end));
    EXPECT_EQ(calibration.passes_made, test.passes_made);
    // The read count checked next is one read for each calibration pass plus one for each probe:
    // with eight probes a pass, the steady case gives 3 + 3 x 8 = 27.
    EXPECT_EQ(calibration.calibration_sector, test.sector);
    // Each probe of the peak rate follows a read of the calibration sector.
    EXPECT_EQ((*seen)[static_cast<uint64_t>(test.sector)],
              test.passes_made + test.passes_made * measure::kProbesPerPass);
  }
}

// The choice avoids the five kinds used last. The sixth drive therefore gets the one kind left
// over, and the seventh, with kinds two to six in the history, can only get the first again.
TEST_F(CalibrationTest, SixDrivesGetAllSixAnimationKindsAndTheSeventhTheOneNotUsedSince) {
  for (unsigned seed : {1u, 7u, 2024u, 99991u}) {
    SCOPED_TRACE(seed);
    Reset();
    animation_random.seed(seed);
    std::vector<std::pair<char, uint64_t>> table;
    for (char letter = 'C'; letter <= 'I'; ++letter) table.push_back({letter, 1000});
    InstallTestDrives(table);
    std::vector<int> kinds;
    for (int row = 1; row <= 7; ++row) {
      int64_t size = 0;
      // Row 1 goes with drive 2, which is C, and row 7 with drive 8, which is I.
      SynchSector(context, Screen(), static_cast<uint8_t>(1 + row), 1, row, size);
      kinds.push_back(Screen().AnimationHistory().back());
    }
    // The order depends on the seed, so a sorted copy is compared and kinds keeps the order for
    // the check of the seventh.
    std::vector<int> first_six(kinds.begin(), kinds.begin() + 6);
    std::sort(first_six.begin(), first_six.end());
    EXPECT_EQ(first_six, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(kinds[6], kinds[0]);
  }
}

TEST_F(CalibrationTest, OneDriveCanGetAnyKind) {
  std::set<int> kinds;
  // Stops as soon as all six kinds have turned up; 200 seeds is only the bound for giving up.
  for (unsigned seed = 1; seed <= 200 && kinds.size() < 6; ++seed) {
    app::AnimationRandom random(seed);
    // A history of zeros excludes no kind. The chosen kind enters at the back, which is where the
    // newest one stands.
    std::array<uint8_t, 5> history{};
    const int kind = app::ChooseAnimationKind(history, random);
    EXPECT_EQ(history, (std::array<uint8_t, 5>{0, 0, 0, 0, static_cast<uint8_t>(kind)}));
    kinds.insert(kind);
  }
  EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(CalibrationTest, GetMaxRateTimesEightReadsPerPassEachAfterTheCalibrationSector) {
  struct Case {
    char letter;
    uint16_t passes;
    int passes_made;
  };
  for (const Case& test : {Case{'C', 3, 3}, Case{'D', 0, 1}, Case{'A', 4, 1}, Case{'B', 2, 1}}) {
    SCOPED_TRACE(test.letter);
    Reset();
    auto drives = InstallTestDrives({{test.letter, 40000}});
    recorder.watched = drives[0];
    // 64 sectors is the quickest block: 0.5 ms plus 0.01 ms a sector.
    drives[0]->cost_ms = [](uint64_t start, uint32_t count) {
      // A block of 64 takes 0.5 + 0.64 = 1.14 ms, about 28,744 bytes a millisecond. The runner-up
      // is the block of 127 with 1 + 1.27 = 2.27 ms, about 28,645, so a small change to these
      // costs can move the peak to another block.
      return start == 0 ? (count == 64 ? 0.5 : 1.0) + 0.01 * count : 0.2;
    };
    const double peak = PeakRate(context, Screen(), static_cast<uint8_t>(test.letter - 'A'), test.passes, 33, 127);
    // Bytes per millisecond equal thousands of bytes per second. The expected time goes through
    // whole clock counts, as a timed read does, so that both sides carry the same rounding.
    EXPECT_DOUBLE_EQ(peak, 64 * 512 / (CountsOf(1.14) * 1000 / host::clock::kCountsPerSecond));

    const auto& r = drives[0]->requests;
    // Eight probes a pass, each a read of the calibration sector and a block from sector 0.
    ASSERT_EQ(r.size(), static_cast<size_t>(16 * test.passes_made));
    // Steps of 16 sectors up to 112; the last block is the largest size passed in, 127, and not
    // 128.
    const std::vector<uint32_t> blocks{16, 32, 48, 64, 80, 96, 112, 127};
    for (size_t k = 0; k < r.size(); k += 2) {
      EXPECT_EQ(r[k].start, 33u);
      EXPECT_EQ(r[k].count, 1u);
      EXPECT_EQ(r[k + 1].start, 0u);
      EXPECT_EQ(r[k + 1].count, blocks[(k / 2) % 8]);
    }
    // A pause after every read but the largest.
    const auto pauses = recorder.Only("pause");
    ASSERT_EQ(pauses.size(), static_cast<size_t>(7 * test.passes_made));
    // The seventh pause follows seven probes of two reads each; the eighth probe ends the pass
    // without one.
    EXPECT_EQ(pauses[6].reads_before, 14u);
    EXPECT_EQ(con::TextAttr() & 0x0F, con::LightGrey);
  }
}

TEST_F(CalibrationTest, GetMaxRateIsAtLeastOneAndFiniteForReadsTimedAsZero) {
  auto drives = InstallTestDrives({{'C', 40000}});
  drives[0]->cost_ms = [](uint64_t, uint32_t) { return 70000.0; };   // 65,024 bytes in 70 s
  // 65,024 bytes in 70,000 ms would be about 0.93, which is raised to 1.
  EXPECT_DOUBLE_EQ(PeakRate(context, Screen(), 2, 1, 0, 127), 1.0);
  drives[0]->cost_ms = nullptr;                                       // no time at all
  const double peak = PeakRate(context, Screen(), 2, 1, 0, 127);
  EXPECT_TRUE(std::isfinite(peak));
  // A read that took no time is reckoned as one clock count, which avoids a division by zero. All
  // blocks then take equally long, so the largest gives the peak.
  EXPECT_DOUBLE_EQ(peak, 127 * 512 / measure::kOneCountMs);
}

TEST_F(CalibrationTest, CalibrateDriveGivesTheSectorTheSizeAndThePeakRate) {
  auto drives = InstallTestDrives({{'C', 40000}});
  // The pair of sector 40 is the quickest; 64-sector blocks are the fastest.
  drives[0]->cost_ms = [](uint64_t start, uint32_t count) {
    // Sector 40 makes a pair of 0.5 + 1.0 = 1.5 ms, against 3 ms for the other sectors and 2 ms
    // for sector 0.
    if (start != 0) return start == 40 ? 0.5 : 2.0;
    return count == 1 ? 1.0 : (count == 64 ? 0.5 : 1.0) + 0.01 * count;
  };
  const settings::TestDrive& entry = AddDrive('C', 1);
  measure::DriveCalibration calibration;
  ASSERT_TRUE(measure::CalibrateDrive(entry, 1, context, Screen(), calibration));
  EXPECT_EQ(calibration.calibration_sector, 40);
  EXPECT_EQ(calibration.size_sectors, 40000);
  EXPECT_DOUBLE_EQ(calibration.peak_kb_s, 64 * 512 / (CountsOf(1.14) * 1000 / host::clock::kCountsPerSecond));
}

// A failed read ends the calibration there with the step's message; the
// stop itself is the program's to make.
TEST_F(CalibrationTest, AReadErrorInCalibrationEndsItWithTheStepAndTheCodeInHex) {
  // The set failing holds sector numbers, failing_requests the position of a read in the log,
  // counted from 1.
  struct Case {
    const char* message;
    uint64_t size_sectors;
    std::function<void(TestDrive&)> fail;
    size_t pauses;   // made before the failed read
  };
  // Sector 50 fails after the 49 pairs of sectors 99 to 51. The scan takes 200 requests, so 201
  // and 202 are the two reads of the first probe, and 215 and 216 those of the eighth, reached
  // after 100 + 7 pauses. The largest block has step names of its own, GetMaxRate3 and
  // GetMaxRate4.
  const std::vector<Case> cases{
      {"DynaSynch DiskError = 100B", 40000, [](TestDrive& d) { d.failing.insert(50); }, 49},
      // Too small for the largest block: said before any read.
      {"Drive C: holds 50 sectors; a test reads blocks of up to 127", 50, [](TestDrive&) {}, 0},
      {"GetMaxRate1 DiskError = 100B", 40000, [](TestDrive& d) { d.failing_requests = {201}; }, 100},
      {"GetMaxRate2 DiskError = 100B", 40000, [](TestDrive& d) { d.failing_requests = {202}; }, 100},
      {"GetMaxRate3 DiskError = 100B", 40000, [](TestDrive& d) { d.failing_requests = {215}; }, 107},
      {"GetMaxRate4 DiskError = 100B", 40000, [](TestDrive& d) { d.failing_requests = {216}; }, 107},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.message);
    Reset();
    auto drives = InstallTestDrives({{'C', test.size_sectors}});
    test.fail(*drives[0]);
    const settings::TestDrive& entry = AddDrive('C', 1);
    measure::DriveCalibration calibration;
    EXPECT_FALSE(measure::CalibrateDrive(entry, 1, context, Screen(), calibration));
    // The rows run on into each other, as the message may wrap.
    std::string screen = ScreenText();
    screen.erase(std::remove(screen.begin(), screen.end(), '\n'), screen.end());
    EXPECT_NE(screen.find(test.message), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Runtime error"), std::string::npos) << screen;
    EXPECT_EQ(recorder.Only("pause").size(), test.pauses);
  }
}

// The busy animation, drawn at column 40 of row 10 of the whole screen.
class BusyStepTest : public MeasureTest {
 protected:
  // The cursor is placed after the base set-up, as each step draws relative to where it stands.
  void SetUp() override {
    MeasureTest::SetUp();
    con::GotoXY(40, 10);
  }
  static const pc::TextCell& Cell(int column, int row) {
    // The console counts columns and rows from 1, the machine's text array from 0 and by row
    // first.
    return pc::machine.text[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)];
  }
  static void ExpectCell(int column, int row, uint8_t character, uint8_t colour) {
    EXPECT_EQ(Cell(column, row).character, character) << "column " << column << " row " << row;
    // The low four bits of the attribute are the character's colour; the background is left out of
    // the comparison.
    EXPECT_EQ(Cell(column, row).attribute & 0x0F, colour) << "column " << column << " row " << row;
  }
  static void ExpectCursorAt(int column, int row) {
    EXPECT_EQ(con::WhereX(), column);
    EXPECT_EQ(con::WhereY(), row);
  }
};

TEST_F(BusyStepTest, OneGlyphKindsCycleInTheCellLeftOfTheCursor) {
  struct Case {
    int kind;
    std::vector<uint8_t> glyphs;
    uint8_t colour;
  };
  // Repeated codes are frames that hold a glyph: kind 6 shows its first one for three frames and
  // its last for two, 13 frames in all. Kind 5 passes its middle glyph both ways.
  const std::vector<Case> cases{
      {2, {0x90, 0x91, 0x92, 0x93}, con::LightMagenta},
      {5, {0xE0, 0xE1, 0xE2, 0xE1}, con::LightRed},
      {6, {0xE3, 0xE3, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xFF, 0xFF}, con::LightCyan},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.kind);
    Reset();
    uint8_t frame = 1;
    // Two rounds, so that the step from the last frame back to the first is covered.
    for (size_t k = 0; k < 2 * test.glyphs.size(); ++k) {
      app::BusyStep(test.kind, frame);
      ExpectCell(39, 10, test.glyphs[k % test.glyphs.size()], test.colour);
      ExpectCursorAt(40, 10);
      // The frame counts from 1: with four glyphs it reads 2, 3, 4 and then 1 again.
      EXPECT_EQ(frame, (k + 1) % test.glyphs.size() + 1);
    }
  }
}

TEST_F(BusyStepTest, KindOneClearsTwoCellsThenShowsAPairOnItsSixthFrame) {
  // From column 40 the backspace leads to 39, so X lands in column 39 and Y in 40; the cursor then
  // has to be put back.
  con::Write("\bXY");   // something in the two cells to clear
  con::GotoXY(40, 10);
  uint8_t frame = 1;
  app::BusyStep(1, frame);
  ExpectCell(39, 10, 0x80, con::Yellow);
  EXPECT_EQ(Cell(40, 10).character, ' ');
  for (uint8_t expected : std::vector<uint8_t>{0x81, 0x82, 0x83, 0x84}) {
    app::BusyStep(1, frame);
    ExpectCell(39, 10, expected, con::Yellow);
    ExpectCursorAt(40, 10);
  }
  EXPECT_EQ(frame, 6);
  // The sixth frame also fills the cell under the cursor, yet leaves the cursor at column 40, so
  // the animation does not creep to the right.
  app::BusyStep(1, frame);
  ExpectCell(39, 10, 0x85, con::Yellow);
  ExpectCell(40, 10, 0x86, con::Yellow);
  ExpectCursorAt(40, 10);
  EXPECT_EQ(frame, 1);
  app::BusyStep(1, frame);   // frame 1 again clears the pair's second cell
  ExpectCell(39, 10, 0x80, con::Yellow);
  EXPECT_EQ(Cell(40, 10).character, ' ');
}

TEST_F(BusyStepTest, KindThreeKeepsAGreyTopRowAndCyclesBlueGlyphsBelowIt) {
  uint8_t frame = 1;
  // The first step does the work of four frames, three grey cells and the first blue glyph, which
  // is why the frame goes from 1 to 5 and the cursor ends one row down.
  app::BusyStep(3, frame);
  ExpectCell(39, 10, 0x94, con::LightGrey);
  ExpectCell(40, 10, 0x95, con::LightGrey);
  ExpectCell(41, 10, 0x96, con::LightGrey);
  ExpectCell(39, 11, 0x97, con::LightBlue);
  ExpectCursorAt(40, 11);
  EXPECT_EQ(frame, 5);
  // These 20 codes take the frame from 5 to 25.
  for (uint8_t code = 0x98; code <= 0xAB; ++code) {
    app::BusyStep(3, frame);
    ExpectCell(39, 11, code, con::LightBlue);
    ExpectCursorAt(40, 11);
  }
  app::BusyStep(3, frame);   // the 25th glyph, then back up to the top row
  ExpectCell(39, 11, 0x97, con::LightBlue);
  ExpectCursorAt(40, 10);
  EXPECT_EQ(frame, 1);
  ExpectCell(40, 10, 0x95, con::LightGrey);
}

// The pairs run forward to the fourth and back again, six frames a round; after two rounds the
// frame is 1.
TEST_F(BusyStepTest, KindFourShowsGlyphPairs) {
  const std::vector<std::pair<uint8_t, uint8_t>> pairs{{0x87, 0x88}, {0x89, 0x8A}, {0x8B, 0x8C},
                                                       {0x8D, 0x8E}, {0x8B, 0x8C}, {0x89, 0x8A}};
  uint8_t frame = 1;
  for (size_t k = 0; k < 2 * pairs.size(); ++k) {
    app::BusyStep(4, frame);
    ExpectCell(39, 10, pairs[k % 6].first, con::LightGreen);
    ExpectCell(40, 10, pairs[k % 6].second, con::LightGreen);
    ExpectCursorAt(40, 10);
  }
  EXPECT_EQ(frame, 1);
}

TEST_F(BusyStepTest, AnyOtherKindOnlyStepsBack) {
  for (int kind : {0, 7, -1}) {
    // The step moves the cursor without drawing, so each kind needs it back at column 40 before it
    // starts.
    Reset();
    uint8_t frame = 3;
    app::BusyStep(kind, frame);
    ExpectCursorAt(39, 10);
    EXPECT_EQ(frame, 3);
    EXPECT_EQ(Cell(39, 10).character, ' ');
  }
}

}  // namespace
}  // namespace measuretest
