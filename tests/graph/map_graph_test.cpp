// The map's graph on the frame buffer: its frame and axes for small and
// large drives, the zones drawn live and again on a raised axis, the slow
// regions' colour, the unreadable marks, the legend and the title's
// progress, from maps the tests choose.
#include "graph/map_graph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graph/graph_screen.h"
#include "graph/map_axis.h"
#include "graph/map_progress.h"
#include "graph/map_screen.h"
#include "graph/palette.h"
#include "pc/virtual_pc.h"
#include "pc/drawing_record.h"
#include "pc/graphics.h"
#include "pc/text_console.h"
#include "tests/graph/chosen_maps.h"
#include "tests/graph/frame_probe.h"
#include "tests/support/headless_front_end.h"

namespace {

namespace gfx = pc::gfx;
using graphtest::At;
using pc::drawing::TextShown;

// Binary sizes against decimal labels: 100 * kMiB is 104,857,600 bytes, which reads as 0.105 GB
// because the axis counts in powers of ten.
constexpr uint64_t kMiB = 1ull << 20;

// The unit turns from GB to TB at exactly 10^12 bytes: one byte less still reads 1000 GB, the
// longest whole number a GB axis shows. The decimals shrink as the size grows, from three for the
// images in MiB to none at 256 GB.
TEST(MapAxis, TheBytesUnderThePerCentsTakeTheUnitAndTheDecimalsTheSizeAsks) {
  const struct {
    uint64_t size_bytes;
    const char* unit;
    const char* tenth;   // the label at 10%
    const char* whole;   // at 100%
  } cases[] = {
      {100 * kMiB, "GB", "0.010", "0.105"},          // a small image: thousandths
      {64 * kMiB, "GB", "0.007", "0.067"},           // no finer, or the labels would meet
      {16ull << 30, "GB", "1.7", "17.2"},
      {256000000000ull, "GB", "26", "256"},
      {999999999999ull, "GB", "100", "1000"},
      {1000000000000ull, "TB", "0.1", "1.0"},
      {2000398934016ull, "TB", "0.2", "2.0"},
      {18000207937536ull, "TB", "1.8", "18.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size_bytes);
    EXPECT_STREQ(graph::PositionUnitFor(c.size_bytes).name, c.unit);
    const std::vector<std::string> labels = graph::PositionLabels(c.size_bytes);
    // Stops the case here when the count is wrong, since the lines below index up to labels[10].
    ASSERT_EQ(labels.size(), 11u);
    EXPECT_EQ(labels[0], "0");
    EXPECT_EQ(labels[1], c.tenth);
    EXPECT_EQ(labels[10], c.whole);
    // The labels stand 50 pixels apart and a character is 8 pixels wide, so five characters take
    // 40 and leave a gap of 10; a sixth would leave only 2.
    for (const std::string& label : labels) EXPECT_LE(label.size(), 5u) << label << " would meet its neighbour";
  }
}

// PositionX scales a byte offset to 0 to 500, relative to the plot's left edge, which is why the
// drawing tests add 95 to it. A size of zero must give 0 and not divide.
TEST(MapAxis, PositionsRunAcrossFiveHundredPixelsAndCountsReadInThreeFigures) {
  EXPECT_EQ(graph::PositionX(0, 100 * kMiB), 0);
  EXPECT_EQ(graph::PositionX(50 * kMiB, 100 * kMiB), 250);
  EXPECT_EQ(graph::PositionX(100 * kMiB, 100 * kMiB), 500);
  EXPECT_EQ(graph::PositionX(1, 1000), 1) << "0.5 pixels, rounded away from zero";
  EXPECT_EQ(graph::PositionX(5, 0), 0) << "a drive of no size";
  EXPECT_EQ(graph::ByteCountText(512), "512 B");
  EXPECT_EQ(graph::ByteCountText(10 * kMiB), "10.5 MB");
  EXPECT_EQ(graph::ByteCountText(107374182), "107 MB");
  EXPECT_EQ(graph::ByteCountText(1070000000), "1.07 GB");
  // Rounding to three figures carries into the next unit: 999,999 bytes read as 1.00 MB, not as a
  // four-figure count of the smaller one.
  EXPECT_EQ(graph::ByteCountText(999999), "1.00 MB");
}

TEST(MapProgress, TheTitleSaysTheZoneItsRateAndTheTimeLeft) {
  // The rate drops its fraction, 123456.4 to 123,456, while the time is rounded up to a whole
  // second: 83,200 ms are 83.2 s, shown as 1:24.
  EXPECT_EQ(graph::MapProgressText('C', 12, 1000, 123456.4, 83200), "Ratebox C: map zone 12 of 1,000, 123,456 KB/s, 1:24 left");
  // Time left is the mean time of the zones done, times those to come: 4,000 ms over 4 zones is
  // 1,000 each, and 6 remain of 10.
  EXPECT_EQ(graph::MapTimeLeftMs(4000, 4, 10), 6000);
  EXPECT_EQ(graph::MapTimeLeftMs(4000, 10, 10), 0);
  EXPECT_EQ(graph::MapTimeLeftMs(0, 0, 10), 0) << "nothing read, nothing known";
}

// Each test starts headless in text mode, and its MapGraph makes the switch into graphics itself.
// The palettes are read in SetUp, before that switch, and handed to every graph.
class MapGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartHeadless();
    pc::con::SetTextMode();
    palettes = graph::ShownPalettes();
  }
  void TearDown() override {
    // Asked first because a test may end without graphics, as when the switch into them was made
    // to fail.
    if (gfx::Active()) graph::LeaveGraphics();
    // Some tests never reach MapDone, which clears the title, so a zone's progress text could
    // otherwise still stand when the next test begins.
    pc::SetProgress("");
  }
  graph::Palettes palettes;
};

// Read afresh from the drawing record at each call, so a test sees the texts as they stand after
// its latest step, such as a raised axis.
std::vector<TextShown> Texts() {
  std::vector<TextShown> texts;
  pc::drawing::TextsShown(pc::drawing::Drawn(), texts);
  return texts;
}

// The one text shown that is text (a label, when label), or an empty one
// with colour 0.
TextShown Text(const std::string& text, bool label = false) {
  // Colour 0 is the sign of a text not found; tests compare the colour with 0 to ask whether a
  // text is shown at all.
  TextShown found{};
  found.colour = 0;
  int seen = 0;
  for (const TextShown& t : Texts())
    if (t.text == text && (t.outlined || !label)) found = t, ++seen;
  // A text shown twice fails the test here, yet the last match is still returned, so the caller's
  // own checks go on.
  EXPECT_LE(seen, 1) << text;
  return found;
}

// A text's box centred on x (the graph's centre justification), its top at y.
bool CentredAt(const TextShown& t, int x, int y) {
  // A character is 8 pixels wide. For "100%" the width is 32, so the box runs from x - 15 to x +
  // 16: the extra pixel falls to the right of the centre.
  const int width = 8 * static_cast<int>(t.text.size());
  return t.left == x - (width / 2 - 1) && t.top == y && t.right == t.left + width - 1;
}

// Screen rows of the slow region map on its axis of 120,000 KB/s.
constexpr int kFastY = 410 - 321;   // 100,000 KB/s
// The plot is 385 pixels tall with zero at y = 410, so a rate stands rate / top * 385 above it:
// 20,000 / 120,000 * 385 = 64, and 100,000 gives 321.
constexpr int kSlowY = 410 - 64;    // 20,000 KB/s
// The middle of zone 45 (45 to 46 MiB of 100), zone 70's, and sector 150,000's.
constexpr int kSlowZoneX = 95 + 227, kFastZoneX = 95 + 352, kUnreadableX = 95 + 366;

TEST_F(MapGraphTest, TheFrameIsTheGraphsWithThePositionOnTheDriveAcross) {
  graph::MapGraph map(palettes);
  ASSERT_TRUE(maptest::Tell(map, maptest::SlowRegionMap()));
  const TextShown title = Text("Ratebox v2.0 - Data Transfer Rate Map         Copyright (c) 1994 Ratebox Team");
  EXPECT_EQ(title.colour, 14);
  EXPECT_TRUE(CentredAt(title, 319, 2));
  EXPECT_EQ(At(0, 13), 15) << "the outer border";
  EXPECT_EQ(At(95, 200), 15) << "the plot area's left edge";
  EXPECT_EQ(At(630, 200), 15) << "and its right edge";
  const char* bytes[] = {"0", "0.010", "0.021", "0.031", "0.042", "0.052", "0.063", "0.073", "0.084", "0.094", "0.105"};
  for (int i = 0; i <= 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(CentredAt(Text(std::to_string(10 * i) + "%"), 95 + 50 * i, 418));
    EXPECT_TRUE(CentredAt(Text(bytes[i]), 95 + 50 * i, 429));
  }
  // x = 345 is the middle of the plot, which runs from 95 to 595.
  EXPECT_TRUE(CentredAt(Text("Position on the Drive: % of its Size, and in GB (10^9 Bytes)"), 345, 441));
  EXPECT_TRUE(Text("Data Transfer Rate (KBytes/second)").upward);
  const TextShown top = Text("120,000");
  EXPECT_EQ(top.right, 89) << "the axis's top label, right-justified at x = 90";
  const TextShown date = Text("Test Date: Friday  1/5/124  09:07:03");
  EXPECT_EQ(date.left, 15);
  EXPECT_EQ(date.bottom, 459);
  // The dashed grid: a line every 5%, ticks below the plot area.
  for (int i = 1; i <= 20; ++i) EXPECT_EQ(At(95 + 25 * i, 412), 15) << i;
}

TEST_F(MapGraphTest, TheAxisUnitIsTheDrivesOwnForSmallAndLargeDrives) {
  const struct {
    uint64_t size_bytes;
    const char* whole;
    const char* caption;
  } cases[] = {
      {100 * kMiB, "0.105", "Position on the Drive: % of its Size, and in GB (10^9 Bytes)"},
      {500107862016ull, "500", "Position on the Drive: % of its Size, and in GB (10^9 Bytes)"},
      {4000787030016ull, "4.0", "Position on the Drive: % of its Size, and in TB (10^12 Bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size_bytes);
    graph::MapGraph map(palettes);
    ASSERT_TRUE(maptest::Tell(map, maptest::EvenMap('C', c.size_bytes, 1000, [](int) { return 150000.0; })));
    // x = 595 is the 100% mark, 95 + 500, whatever the drive's size; only the label and the
    // caption's unit change.
    EXPECT_TRUE(CentredAt(Text(c.whole), 595, 429));
    EXPECT_TRUE(CentredAt(Text(c.caption), 345, 441));
  }
}

// Each zone is drawn as it is read: a step across its bytes at its rate,
// joined to the one before.
TEST_F(MapGraphTest, ZonesAreDrawnLiveAsStepsInTheDrivesColour) {
  // Only the plan and the start time are taken from this map. The zones below are made up, with
  // rates low enough to keep the axis at 500.
  const measure::MapResult whole = maptest::SlowRegionMap();
  graph::MapGraph map(palettes);
  ASSERT_TRUE(map.MapBegun(whole.plan, whole.started));
  // A zone's last byte is inclusive, hence the - 1. On 100 MiB, 2 MiB take 10 pixels, so this step
  // runs from x = 95 to 105 and the next one to 115.
  map.ZoneRead(0, {{0, 2 * kMiB - 1}, 400.0});
  map.ZoneRead(1, {{2 * kMiB, 4 * kMiB - 1}, 300.0});
  // Scale 500: 400 KB/s at 410 - 308, 300 at 410 - 231.
  EXPECT_EQ(At(95 + 2, 102), 10);
  EXPECT_EQ(At(95 + 12, 179), 10);
  EXPECT_EQ(At(95 + 10, 140), 10) << "the step down between them";
  EXPECT_EQ(At(95 + 30, 179), 0) << "nothing beyond the zones read";
}

TEST_F(MapGraphTest, AZoneAboveTheTopRaisesTheAxisAndTheMapIsDrawnAgainOnIt) {
  const measure::MapResult whole = maptest::SlowRegionMap();
  graph::MapGraph map(palettes);
  ASSERT_TRUE(map.MapBegun(whole.plan, whole.started));
  map.ZoneRead(0, {{0, 2 * kMiB - 1}, 400.0});
  EXPECT_EQ(map.State().axis.scale_max, 500);
  map.ZoneRead(1, {{2 * kMiB, 4 * kMiB - 1}, 3000.0});
  // 3,000 KB/s does not fit under 500, so the axis goes to 3,500; the zone already drawn must then
  // move, from 308 pixels up to 400 / 3,500 * 385 = 44.
  EXPECT_EQ(map.State().axis.scale_max, 3500);
  EXPECT_EQ(Text("3,500").right, 89);
  EXPECT_EQ(Text("250").colour, 0) << "the old axis is gone";
  EXPECT_EQ(At(95 + 2, 102), 0) << "the first zone no longer at its old height";
  EXPECT_EQ(At(95 + 2, 410 - 44), 10) << "but at 400 KB/s of 3,500";
  EXPECT_EQ(At(95 + 12, 410 - 330), 10);
  // Rates beyond what the axis can scale stay clipped at its top.
  map.ZoneRead(2, {{4 * kMiB, 6 * kMiB - 1}, 1e12});
  // The axis stops growing at the one chosen for kLargestScaledPeak, however high the rate told.
  EXPECT_EQ(map.State().axis.scale_max, graph::ChooseRateAxis(graph::kLargestScaledPeak).scale_max);
}

TEST_F(MapGraphTest, SlowRegionsTakeTheirOwnColourOverTheirZonesAndABarAboveTheAxis) {
  graph::MapGraph map(palettes);
  ASSERT_TRUE(maptest::Tell(map, maptest::SlowRegionMap()));
  EXPECT_EQ(At(kSlowZoneX, kSlowY), graph::kSlowColour);
  EXPECT_NE(At(kSlowZoneX, kFastY), 10);
  EXPECT_EQ(At(kFastZoneX, kFastY), 10) << "the rest in the drive's colour";
  // The region starts at 40%, x = 295, where the map drops from y = 89 to 346; row 200 lies on
  // that vertical line, which takes the region's colour too.
  EXPECT_EQ(At(95 + 200, 200), graph::kSlowColour) << "the fall into the region";
  // Both ends of the region, 40% and 50%, and a column within it.
  for (const int x : {95 + 200, kSlowZoneX, 95 + 250}) {
    EXPECT_EQ(At(x, 406), graph::kSlowColour) << x;
    EXPECT_EQ(At(x, 408), graph::kSlowColour) << x;
  }
  EXPECT_EQ(At(95 + 190, 407), 0) << "no bar outside the region";
  EXPECT_EQ(At(95 + 260, 407), 0);
}

TEST_F(MapGraphTest, UnreadableSectorsStandAsMarksAcrossTheAxisAsTheyAreFound) {
  measure::MapResult whole = maptest::SlowRegionMap();
  // 100 MiB hold 204,800 sectors of 512 bytes. The five sectors make three marks: 1,000 falls at 2
  // pixels, the three from 150,000 share pixel 366, and the last rounds to 500.
  whole.unreadable_sectors = {1000, 150000, 150001, 150002, 204799};   // near the start, within, the last sector
  graph::MapGraph map(palettes);
  ASSERT_TRUE(map.MapBegun(whole.plan, whole.started));
  // 80 zones of 1 MiB carry the map past sector 150,000, which lies at about 73 MiB, before it is
  // told as unreadable.
  for (int i = 0; i < 80; ++i) map.ZoneRead(i, whole.zones[static_cast<size_t>(i)]);
  map.SectorsUnreadable(150000, 3);
  EXPECT_EQ(At(kUnreadableX, 403), graph::kUnreadableColour) << "drawn as soon as told";
  maptest::Tell(map, whole, 0);   // the rest, from the record
  // A second graph is told the whole record at once, so the checks below look at what it drew.
  graph::MapGraph from_record(palettes);
  ASSERT_TRUE(maptest::Tell(from_record, whole));
  for (const int x : {95 + 2, kUnreadableX, 95 + 500}) {
    SCOPED_TRACE(x);
    for (int y = 402; y <= 415; ++y) EXPECT_EQ(At(x, y), graph::kUnreadableColour) << y;
    EXPECT_EQ(At(x + 1, 401) == 0 || x == 95 + 500, true) << "no higher than the mark's top";
    EXPECT_EQ(At(x + 1, 416), 0);
  }
  EXPECT_EQ(At(95 + 100, 412), 15) << "the grid's tick between marks";
  // The legend counts sectors, not marks: five, though only three marks can be seen.
  EXPECT_NE(Text("unreadable: 5 sectors").colour, 0);
}

TEST_F(MapGraphTest, TheLegendSaysWhatTheMapFoundInTheColoursItIsDrawnIn) {
  measure::MapResult whole = maptest::SlowRegionMap();
  whole.cached = true;
  whole.holes = true;
  whole.plan.logical_sector_bytes = 4096;
  graph::MapGraph map(palettes);
  ASSERT_TRUE(maptest::Tell(map, whole));
  EXPECT_EQ(map.FirstLetter(), 'C');
  EXPECT_EQ(map.FirstComment(), "full map, Model Disk [cached] [holes] [4K]");
  // The lowest rows are clear of the map: the legend stands there, the drive
  // above what it found. Texts are justified left / centre on their row.
  const struct {
    const char* text;
    int x, y, colour;
  } rows[] = {
      {"100,000", 135, 382, 10},
      {"C: full map, Model Disk [cached] [holes] [4K]", 199, 382, 10},
      {"slow: 1 region, 10.5 MB", 135, 395, graph::kSlowColour},
      {"unreadable: 3 sectors", 135 + 184 + 16, 395, graph::kUnreadableColour},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const TextShown t = Text(row.text, true);
    EXPECT_EQ(t.colour, row.colour);
    EXPECT_TRUE(t.outlined);
    // The rows give the centre line of the text, and ShowsLabel takes its top, 4 pixels higher.
    EXPECT_TRUE(graphtest::ShowsLabel(row.x, row.y - 4, row.text, row.colour));
  }
  EXPECT_EQ(At(95, kFastY), 10) << "the median's mark on the rate axis";
  EXPECT_EQ(At(105, kFastY + 1), 10);
  EXPECT_TRUE(graphtest::ShowsLabel(95 + 505, kFastY, "C:", 10)) << "the letter at the map's end";
}

// Whatever the map, every text stands whole on the screen, apart from every
// other, and the legend's rows where the map does not run.
TEST_F(MapGraphTest, EveryTextReadsWholeApartAndOffTheMap) {
  measure::MapResult stopped = maptest::StoppedMap("more than 1,000 unreadable sectors");
  stopped.plan.model = "A Very Long Model Name Of Some Forty Characters";
  const struct {
    const char* what;
    std::vector<measure::MapResult> drives;
  } cases[] = {
      {"a slow region", {maptest::SlowRegionMap()}},
      {"a fall under the bottom rows",
       {maptest::EvenMap('D', 100 * kMiB, 100, [](int i) { return i < 10 ? 100000.0 : 8000.0; })}},
      {"a fast drive", {maptest::EvenMap('E', 4000787030016ull, 1000, [](int i) { return 4.0e6 - 1000.0 * i; })}},
      {"an incomplete map", {stopped}},
      {"two drives of other sizes",
       {maptest::SlowRegionMap(), maptest::EvenMap('D', 16ull << 30, 500, [](int i) { return 60000.0 + 10.0 * i; })}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    graph::MapGraph map(palettes);
    for (const measure::MapResult& drive : c.drives) ASSERT_TRUE(maptest::Tell(map, drive));
    const std::vector<TextShown> texts = Texts();
    for (size_t i = 0; i < texts.size(); ++i) {
      const TextShown& t = texts[i];
      SCOPED_TRACE(t.text);
      const int length = 8 * static_cast<int>(t.text.size());
      // Upward text runs along y, so its length is measured from top to bottom. The edges are
      // inclusive, hence the + 1.
      EXPECT_EQ((t.upward ? t.bottom - t.top : t.right - t.left) + 1, length) << "cut";
      EXPECT_GE(t.left, 0);
      EXPECT_LE(t.right, 639);
      for (size_t j = i + 1; j < texts.size(); ++j) {
        const TextShown& u = texts[j];
        // Two boxes are apart when one ends before the other starts, across or down. As the edges
        // are inclusive, sharing a single pixel counts as meeting.
        const bool apart = u.left > t.right || u.right < t.left || u.top > t.bottom || u.bottom < t.top;
        EXPECT_TRUE(apart) << "meets " << u.text;
      }
      if (!t.outlined) continue;
      EXPECT_TRUE(graphtest::ShowsLabel(t.left, t.top, t.text, t.colour));
      // Looks one pixel beyond the box on every side, so the outline around the letters is covered
      // too.
      for (int y = t.top - 1; y <= t.bottom + 1; ++y)
        for (int x = t.left - 1; x <= t.right + 1; ++x) {
          const int colour = At(x, y);
          EXPECT_TRUE(colour == 0 || colour == 15 || colour == t.colour) << "the map at " << x << "," << y;
        }
    }
  }
}

TEST_F(MapGraphTest, AnIncompleteMapEndsWhereItsReadsStoppedAndSaysWhy) {
  const measure::MapResult stopped = maptest::StoppedMap("stopped by Esc");
  graph::MapGraph map(palettes);
  ASSERT_TRUE(maptest::Tell(map, stopped));
  EXPECT_EQ(At(95 + 100, kFastY), 10);
  // x = 305 is 42% of the drive, well past the last zone read.
  EXPECT_NE(At(95 + 210, kFastY), 10) << "nothing past 30% but the letter";
  EXPECT_NE(Text("C: full map, incomplete: stopped by Esc, Model Disk").colour, 0);
  EXPECT_NE(Text("C:").colour, 0) << "the letter where the map ends";
}

TEST_F(MapGraphTest, ALaterDriveJoinsTheMapInAColourOfItsOwn) {
  graph::MapGraph map(palettes);
  ASSERT_TRUE(maptest::Tell(map, maptest::SlowRegionMap()));
  const measure::MapResult second =
      maptest::EvenMap('D', 16ull << 30, 500, [](int) { return 60000.0; });
  ASSERT_TRUE(maptest::Tell(map, second));
  // Both drives share the rate axis of 120,000: 60,000 is half of 385, 192.5, rounded to 193. Each
  // drive spans the full width, whatever its size.
  EXPECT_EQ(At(kFastZoneX, 410 - 193), graph::MapCurveColour(1));
  EXPECT_NE(graph::MapCurveColour(1), 10);
  EXPECT_EQ(At(kFastZoneX, kFastY), 10) << "the first drive's map stays";
  EXPECT_NE(Text("Position on each Drive: % of its Size, and on C: in GB (10^9 Bytes)").colour, 0)
      << "the bytes are the first drive's";
  EXPECT_NE(Text("D: full map, Model Disk").colour, 0);
  EXPECT_EQ(map.FirstComment(), "full map, Model Disk");
  // The first eight curve colours must differ from the two that mark slow regions and unreadable
  // sectors, or a drive's map could be taken for them.
  for (int index = 0; index < 8; ++index) {
    EXPECT_NE(graph::MapCurveColour(index), graph::kSlowColour);
    EXPECT_NE(graph::MapCurveColour(index), graph::kUnreadableColour);
  }
}

TEST_F(MapGraphTest, AFailedSwitchIntoGraphicsShowsNoMapAndDrawsNothing) {
  gfx::InjectStartFailure(-2);
  graph::MapGraph map(palettes);
  EXPECT_FALSE(maptest::Tell(map, maptest::SlowRegionMap()));
  EXPECT_FALSE(map.Shown());
  // Zones and the end of the map may still be told after a failed start; the graph has to ignore
  // them and leave graphics off.
  map.ZoneRead(0, {{0, kMiB - 1}, 5.0});
  map.MapDone(maptest::SlowRegionMap());
  EXPECT_FALSE(gfx::Active());
}

// The clock the graph reads through the function passed to it. The test moves it by hand, so the
// time left comes out the same on every run.
int64_t test_now_ms = 0;

TEST_F(MapGraphTest, TheTitleShowsEachZoneItsRateAndTheTimeLeftUntilTheMapIsDone) {
  const measure::MapResult whole = maptest::SlowRegionMap();
  test_now_ms = 5000;
  graph::MapGraph map(palettes, [] { return test_now_ms; });
  ASSERT_TRUE(map.MapBegun(whole.plan, whole.started));
  test_now_ms += 2000;   // the first two zones' reads
  map.ZoneRead(0, whole.zones[0]);
  map.ZoneRead(1, whole.zones[1]);
  // Zone index 1 reads as zone 2. Two zones took 2,000 ms, so the other 98 need 98 seconds, 1:38.
  EXPECT_EQ(pc::machine.progress.text, "Ratebox C: map zone 2 of 100, 100,000 KB/s, 1:38 left");
  map.MapDone(whole);
  EXPECT_EQ(pc::machine.progress.text, "");
}

}  // namespace
