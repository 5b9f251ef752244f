// The map of a whole drive on a test drive and its test clock: each read
// takes the time the test gives it, so the zones' rates come out exact.
#include "measure/drive_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "host/clock.h"
#include "pc/key_codes.h"
#include "pc/keyboard.h"
#include "pc/text_console.h"
#include "tests/support/latency_model.h"
#include "tests/support/test_drive.h"

namespace {

using testsupport::TestDrive;

constexpr uint64_t kMiB = 1u << 20;

// Records what the map told, in order.
class Told final : public measure::MapEvents {
 public:
  // The test decides the answer through shown: with false the map ends before its first read,
  // which leaves the drive's request list empty.
  bool MapBegun(const measure::MapPlan& plan, const host::clock::DateTime&) override {
    begun_zones = plan.zones;
    return shown;
  }
  // The index is appended, so the order of reading is kept and a zone that is read a second time
  // appears twice.
  void ZoneRead(int index, const measure::MapZone&) override { zones.push_back(index); }
  void SectorsUnreadable(uint64_t first, uint64_t count) override { unreadable[first] = count; }
  void MapDone(const measure::MapResult& result) override { done_zones = static_cast<int>(result.zones.size()); }

  bool shown = true;
  // -1 means not told yet, which keeps it apart from a map that reported zero zones.
  int begun_zones = -1;
  std::vector<int> zones;
  std::map<uint64_t, uint64_t> unreadable;
  int done_zones = -1;
};

// Each test builds a drive with Drive(), may change its costs or failures through the returned
// reference, then passes it to Map(). The drive's request list and told hold the evidence
// afterwards. told is not cleared between two maps in one test, so it gathers what both of them
// report.
class DriveMap : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::con::SetTextMode();
  }

  // A drive of bytes whose sectors cost per_sector_us each, more where
  // the place model says.
  TestDrive& Drive(uint64_t bytes, const testsupport::PlaceModel& place = {}, double per_sector_us = 4) {
    // The assignment destroys the drive of an earlier call, so a reference obtained from that call
    // must not be used after this point.
    drive_ = std::make_unique<TestDrive>(bytes / host::disk::kSectorBytes);
    testsupport::LatencyModel model;
    // The model counts 1 us a sector because the sum below is scaled by per_sector_us as a whole;
    // putting the real cost in here as well would apply it twice.
    model.per_sector_us = 1;
    testsupport::PlaceModel placed = place;
    // The size comes from bytes, so a test's place model needs only its slow range or its fall.
    placed.size_sectors = bytes / host::disk::kSectorBytes;
    // Model, place and cost are captured by value because the drive calls this long after Drive()
    // has returned.
    drive_->cost_ms = [model, placed, per_sector_us](uint64_t start, uint32_t count) {
      const double us = (count + testsupport::PlaceExtraUs(model, placed, start, count)) * per_sector_us;
      return us / 1000.0;
    };
    return *drive_;
  }

  // The caller's reference stays valid throughout: moving drive_ into the entry moves the owning
  // pointer, not the drive itself. The entry gets its drive before PlanMap is called with it.
  measure::MapResult Map(TestDrive& drive, const measure::MapChoices& choices) {
    host::disk::DriveEntry entry;
    entry.letter = 'C';
    entry.path = "test:C";
    entry.drive = std::move(drive_);
    const measure::MapPlan plan = measure::PlanMap(entry, choices);
    measure::MeasureContext context({testsupport::ReadTestCounts, [](int) {}});
    measure::MapResult result = measure::MapDrive(plan, drive, context, told, {});
    // Ownership goes back to the fixture so that the test can still read the drive's requests. The
    // cast holds because the entry was given a TestDrive a few lines above.
    drive_.reset(static_cast<TestDrive*>(entry.drive.release()));
    return result;
  }

  Told told;
  std::unique_ptr<TestDrive> drive_;
};

TEST_F(DriveMap, TheDefaultZonesAreAtLeastAMebibyteAndAtMostAThousand) {
  struct Case {
    uint64_t bytes;
    int zones;
  };
  // The zone count is the whole mebibytes in the drive, held between 1 and 1000: 10 MiB and 5
  // bytes give 10, one byte under 1 MiB still gives 1, and 4 TiB, over four million mebibytes,
  // gives 1000.
  for (const Case& c : {Case{512, 1}, Case{kMiB - 1, 1}, Case{kMiB, 1}, Case{10 * kMiB + 5, 10},
                        Case{999 * kMiB, 999}, Case{4ull << 40, 1000}})
    EXPECT_EQ(measure::DefaultZones(c.bytes), c.zones) << c.bytes;
  // A block size of 0 asks for the default of 1 MiB. Other sizes are rounded to sectors: 1000 /
  // 512 is 1.95, so two sectors, and 6000 / 4096 is 1.46, so one.
  EXPECT_EQ(measure::MapBlockBytes(0, 512), 1u << 20);
  EXPECT_EQ(measure::MapBlockBytes(1000, 512), 1024u);   // to the nearest whole sector
  EXPECT_EQ(measure::MapBlockBytes(6000, 4096), 4096u);
  EXPECT_EQ(measure::MapBlockBytes(100, 4096), 4096u);   // never less than one
}

TEST_F(DriveMap, TheZonesCoverTheDriveToItsOwnLastByteOnSectorBounds) {
  measure::MapPlan plan;
  // This is 1795 sectors of 4096 bytes, not a whole number of mebibytes, so the bounds have to
  // follow the sector size.
  plan.size_bytes = 7 * kMiB + 3 * 4096;
  plan.logical_sector_bytes = 4096;
  plan.zones = 5;
  uint64_t next = 0;
  for (int i = 0; i < plan.zones; ++i) {
    const measure::ByteRange zone = measure::ZoneBytes(plan, i);
    EXPECT_EQ(zone.first_byte, next);
    EXPECT_EQ(zone.first_byte % 4096, 0u);
    EXPECT_GT(zone.last_byte, zone.first_byte);
    // last_byte is inclusive. Comparing each start with the previous end plus one rules out both a
    // gap and an overlap.
    next = zone.last_byte + 1;
  }
  EXPECT_EQ(next, plan.size_bytes);
}

TEST_F(DriveMap, ASampledZoneIsReadFourTimesFromItsStartToItsEnd) {
  TestDrive& drive = Drive(64 * kMiB);
  const measure::MapResult result = Map(drive, {measure::MapKind::Sample, 4, 1 << 20});
  ASSERT_TRUE(result.complete);
  ASSERT_EQ(drive.requests.size(), 16u);
  // A zone has 32768 sectors and a block 2048, so the four starts lie (32768 - 2048) / 3 = 10240
  // sectors apart. In zone 1 they are 32768, 43008, 53248 and 63488, and the last read ends at
  // 65536, exactly where zone 2 begins.
  const uint64_t zone_sectors = 16 * kMiB / 512, block = kMiB / 512;
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(drive.requests[static_cast<size_t>(4 + k)],
              (testsupport::ReadRequest{zone_sectors + k * (zone_sectors - block) / 3, static_cast<uint32_t>(block)}));
  // 4 us a sector: 128,000 KB/s in every zone.
  for (const measure::MapZone& zone : result.zones) EXPECT_NEAR(zone.kb_s, 128000, 200);
  EXPECT_EQ(told.zones, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(told.done_zones, 4);
}

TEST_F(DriveMap, AFullMapReadsEveryByteOnceInBlocksTheLastCutAtTheEnd) {
  TestDrive& drive = Drive(3 * kMiB + 2048);
  const measure::MapResult result = Map(drive, {measure::MapKind::Full, 2, 1 << 20});
  ASSERT_TRUE(result.complete);
  // Each read has to start where the one before it ended, so a skipped, repeated or overlapping
  // block fails at once, and the final sum shows that the short tail was read too.
  uint64_t next = 0;
  for (const testsupport::ReadRequest& read : drive.requests) {
    EXPECT_EQ(read.start, next);
    next += read.count;
  }
  EXPECT_EQ(next * 512, 3 * kMiB + 2048);
  EXPECT_TRUE(result.slow_regions.empty());
}

TEST_F(DriveMap, ARegionFiveTimesSlowerIsFoundWithinAZoneOfItsEnds) {
  constexpr uint64_t kBytes = 128 * kMiB, kSectors = kBytes / 512;
  testsupport::PlaceModel place;
  // The slow part runs from 51.2 to 64 MiB and the zones are 1 MiB each, so its start falls inside
  // zone 51. The tolerance of a hundredth of the drive, 1.28 MiB, allows for that rounding to a
  // zone.
  place.slow_from_sector = kSectors * 4 / 10;
  place.slow_to_sector = kSectors / 2;
  place.slow_factor = 5;
  TestDrive& drive = Drive(kBytes, place);
  const measure::MapResult result = Map(drive, {measure::MapKind::Full, 0, 0});
  ASSERT_EQ(result.zones.size(), 128u);
  ASSERT_EQ(result.slow_regions.size(), 1u);
  EXPECT_NEAR(static_cast<double>(result.slow_regions[0].first_byte), kBytes * 0.4, kBytes / 100.0);
  EXPECT_NEAR(static_cast<double>(result.slow_regions[0].last_byte), kBytes * 0.5, kBytes / 100.0);
}

TEST_F(DriveMap, AZoneHeldUpOnceIsReadAgainAndIsNotSlow) {
  TestDrive& drive = Drive(64 * kMiB);
  const uint64_t held_up = 10 * kMiB / 512;
  bool first = true;
  // Only the first read at sector 20480, the start of zone 10, costs ten times as much: 81.92 ms
  // in place of 8.192 ms. The flag is captured by reference, so the second read of the zone has
  // the usual cost.
  drive.cost_ms = [&first, held_up](uint64_t start, uint32_t count) {
    const bool now = start == held_up && first;
    if (now) first = false;
    return count * 0.004 * (now ? 10 : 1);
  };
  const measure::MapResult result = Map(drive, {measure::MapKind::Full, 0, 0});
  EXPECT_TRUE(result.slow_regions.empty());
  EXPECT_EQ(drive.requests.size(), 65u);   // zone 10 twice
  EXPECT_NEAR(result.zones[10].kb_s, result.zones[9].kb_s, 1);
  EXPECT_EQ(std::count(told.zones.begin(), told.zones.end(), 10), 2);
}

TEST_F(DriveMap, AnEvenFallToTwiceTheTimeIsNoSlowRegion) {
  testsupport::PlaceModel place;
  place.fall_factor = 2;
  TestDrive& drive = Drive(200 * kMiB, place);
  const measure::MapResult result = Map(drive, {measure::MapKind::Sample, 0, 0});
  ASSERT_EQ(result.zones.size(), 200u);
  EXPECT_TRUE(result.slow_regions.empty());
  // The last zone is nearly half as fast as the first, yet nothing is slow, because a zone is
  // judged against the trend around it and not against the fastest zone.
  EXPECT_GT(result.zones.front().kb_s, 1.9 * result.zones.back().kb_s);
}

TEST_F(DriveMap, TheFailingSectorsAreListedExactlyEachReadAloneAtMostTwice) {
  TestDrive& drive = Drive(16 * kMiB);
  // The failing sectors are near the start, in the middle (zone 4) and the very last of the 32768,
  // so the search has to get both ends of the drive right.
  drive.failing = {5, 9000, 32767};
  const measure::MapResult result = Map(drive, {measure::MapKind::Full, 0, 0});
  EXPECT_TRUE(result.complete);
  EXPECT_EQ(result.unreadable_sectors, (std::vector<uint64_t>{5, 9000, 32767}));
  EXPECT_EQ(told.unreadable, (std::map<uint64_t, uint64_t>{{5, 1}, {9000, 1}, {32767, 1}}));
  std::map<uint64_t, int> alone;
  for (const testsupport::ReadRequest& read : drive.requests)
    if (read.count == 1) ++alone[read.start];
  for (const uint64_t sector : {5, 9000, 32767}) EXPECT_EQ(alone[sector], 2) << sector;
  for (const auto& [sector, reads] : alone) EXPECT_LE(reads, 2) << sector;
  // The zones with a failing sector keep the rate of what they read.
  for (const measure::MapZone& zone : result.zones) EXPECT_GT(zone.kb_s, 0);
  EXPECT_TRUE(result.slow_regions.empty());
}

TEST_F(DriveMap, ALargeLogicalSectorIsListedAsItsEight512ByteSectors) {
  TestDrive& drive = Drive(4 * kMiB);
  drive.logical_sector_bytes = 4096;
  // failing counts sectors of 512 bytes. Sector 803 lies in logical sector 100, which can only be
  // read whole, so 800 to 807 are all listed.
  drive.failing = {8 * 100 + 3};
  const measure::MapResult result = Map(drive, {measure::MapKind::Full, 0, 0});
  std::vector<uint64_t> expected;
  for (uint64_t s = 800; s < 808; ++s) expected.push_back(s);
  EXPECT_EQ(result.unreadable_sectors, expected);
  EXPECT_EQ(result.plan.logical_sector_bytes, 4096u);
}

TEST_F(DriveMap, ADriveThatFailsTooMuchEndsItsMapWithWhatItFound) {
  TestDrive& drive = Drive(64 * kMiB);
  drive.fail_all = true;
  const measure::MapResult result = Map(drive, {measure::MapKind::Full, 0, 0});
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(result.why_incomplete, measure::TooManyUnreadable());
  // The map gives up when the list first exceeds the limit, hence the one extra entry. The drive
  // has 131072 sectors, so the bound on requests below shows that it did not try them all.
  EXPECT_EQ(result.unreadable_sectors.size(), measure::kMostUnreadableSectors + 1);
  EXPECT_LT(drive.requests.size(), 4000u);

  TestDrive& slow = Drive(64 * kMiB);
  // Sector 3000 lies in zone 1 (2048 to 4095). The first read completes zone 0, the second fails
  // after 31 seconds, and the search for the failing sector is not begun.
  slow.failing = {3000};
  slow.cost_ms = [&slow](uint64_t start, uint32_t count) {
    return start <= 3000 && start + count > 3000 ? 31000.0 : 1.0;
  };
  const measure::MapResult stopped = Map(slow, {measure::MapKind::Full, 0, 0});
  EXPECT_FALSE(stopped.complete);
  EXPECT_EQ(stopped.why_incomplete, measure::FailingReadTooLong());
  EXPECT_EQ(stopped.zones.size(), 1u);   // the zone before the failing read
  EXPECT_EQ(slow.requests.size(), 2u);   // no read after the one that took too long
}

TEST_F(DriveMap, EscKeepsTheZonesReadSoFarMarkedIncomplete) {
  TestDrive& drive = Drive(32 * kMiB);
  size_t reads = 0;
  drive.cost_ms = [&reads](uint64_t, uint32_t) {
    // The key arrives while the fifth read is under way. That read is still finished and counted,
    // so with one read a zone five zones are kept.
    if (++reads == 5) pc::keyboard::Push({pc::keys::kEscKey});
    return 1.0;
  };
  const measure::MapResult result = Map(drive, {measure::MapKind::Full, 0, 0});
  EXPECT_FALSE(result.complete);
  EXPECT_EQ(result.why_incomplete, measure::kMapStoppedByEsc);
  EXPECT_EQ(result.zones.size(), 5u);
  EXPECT_EQ(told.done_zones, 5);
}

TEST_F(DriveMap, AMapThatCannotBeShownReadsNothing) {
  TestDrive& drive = Drive(8 * kMiB);
  told.shown = false;
  const measure::MapResult result = Map(drive, {measure::MapKind::Full, 0, 0});
  EXPECT_TRUE(drive.requests.empty());
  EXPECT_FALSE(result.complete);
}

TEST(MapTrend, ItFollowsAGradualFallAndPassesUnderANarrowDip) {
  std::vector<measure::MapZone> zones(100);
  for (size_t i = 0; i < zones.size(); ++i) {
    zones[i].bytes = {i * 100, i * 100 + 99};
    zones[i].kb_s = 200.0 - static_cast<double>(i);   // 200 down to 101
  }
  EXPECT_TRUE(measure::SlowRegions(zones).empty());
  // Ten zones drop to a fifth, zone 30 from 170 to 34. The trend must not sink into so narrow a
  // dip, or the dip would pass as normal. The region found is zones 30 to 39, bytes 3000 to 3999.
  for (size_t i = 30; i < 40; ++i) zones[i].kb_s /= 5;
  const std::vector<measure::ByteRange> regions = measure::SlowRegions(zones);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].first_byte, 3000u);
  EXPECT_EQ(regions[0].last_byte, 3999u);
}

}  // namespace
