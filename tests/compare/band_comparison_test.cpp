// Records with chosen pass times compared band by band: the verdicts, the
// intervals, the records without pass times and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compare/band_comparison.h"
#include "compare/comparison_report.h"
#include "tests/support/results_schema.h"

#include <nlohmann/json.hpp>

namespace {

using compare::ComparedRecord;
using compare::Verdict;

// A drive of 0.6 ms + 17 us a sector whose passes at every block size
// spread by spread_percent around the time (the nine passes fixed, so that
// the bootstrap has a spread to draw from); factor_of(spb) scales it.
ComparedRecord Record(const std::string& source, double spread_percent, double (*factor_of)(int spb),
                      settings::PassStatistic statistic = settings::PassStatistic::Median) {
  // The offsets lie evenly around 0, so both the median and the mean of the passes equal the
  // block's ms. With spread_percent 2 the passes run from 0.98 to 1.02 times it.
  static constexpr double kOffsets[] = {-1.0, -0.75, -0.5, -0.25, 0.0, 0.25, 0.5, 0.75, 1.0};
  ComparedRecord record;
  record.source = source;
  record.statistic = statistic;
  for (int spb = 1; spb <= measure::MaxSec; ++spb) {
    const double ms = (0.6 + 0.017 * spb) * factor_of(spb);
    compare::ComparedBlock& block = record.blocks[size_t(spb - 1)];
    // The step of 4 shares no factor with 9, so each offset is used exactly once at a block size
    // and only the order changes. At SPB 1 the indices run 1, 5, 0, 4, 8, 3, 7, 2, 6.
    block.ms = ms;
    // A different order at each block size, as passes come.
    for (int i = 0; i < 9; ++i) block.pass_ms.push_back(ms * (1 + spread_percent / 100 * kOffsets[(i * 4 + spb) % 9]));
  }
  return record;
}

double Unchanged(int) { return 1.0; }
// The factors scale times, while the verdicts are about rates, so each is the reciprocal of the
// rate wanted: a time of 1/0.9 gives a rate ratio of 0.9. The sizes 9 to 32 are those of the
// second band, which is why only the second verdict changes in the case that uses this.
double TenPercentSlowerFrom9To32(int spb) { return spb >= 9 && spb <= 32 ? 1.0 / 0.9 : 1.0; }
double TenPercentFaster(int) { return 0.9; }
double FourPercentSlower(int) { return 1.0 / 0.96; }
// A time of 1.25 is a rate ratio of 0.8, well outside the tolerance of 5 that the tests pass.
double TwentyPercentSlower(int) { return 1.25; }

// The index counts the records after the first: of {a, b}, b is 0, and of {a, c, b}, b is 1. An
// index out of range throws from at() and fails the test.
std::vector<Verdict> BandVerdicts(const compare::Comparison& comparison, size_t record = 0) {
  std::vector<Verdict> verdicts;
  for (const compare::BandRatio& band : comparison.against_first.at(record).bands) verdicts.push_back(band.verdict);
  return verdicts;
}

TEST(BandComparison, TheVerdictOfEachBandFollowsWhereItsIntervalLies) {
  struct Case {
    const char* name;
    double spread_percent;
    double (*factor_of)(int);
    std::vector<Verdict> bands;
    int exit_code;
  };
  const Verdict same = Verdict::Same, slower = Verdict::Slower, faster = Verdict::Faster, undecided = Verdict::Undecided;
  // The exit code sums up the bands: one slower band is enough for 3, undecided bands give 4, and
  // faster bands count as success like unchanged ones. In the last case the ratio of 0.96 is
  // itself within the tolerance of 5, but the wide spread of the passes keeps the verdict open.
  const Case cases[] = {
      {"the same drive again", 2, Unchanged, {same, same, same, same}, 0},
      {"slower in one band", 2, TenPercentSlowerFrom9To32, {same, slower, same, same}, 3},
      {"faster everywhere", 2, TenPercentFaster, {faster, faster, faster, faster}, 0},
      {"4% slower with passes 20% apart", 20, FourPercentSlower, {undecided, undecided, undecided, undecided}, 4},
  };
  for (const Case& c : cases) {
    const std::vector<ComparedRecord> records{Record("a", c.spread_percent, Unchanged),
                                              Record("b", c.spread_percent, c.factor_of)};
    // Records are compared only once the refusal is empty, and ASSERT ends the test before
    // CompareRecords would see a pair that was refused.
    ASSERT_EQ(compare::ComparisonRefusal(records), "") << c.name;
    const compare::Comparison comparison = compare::CompareRecords(records, 5);
    EXPECT_EQ(BandVerdicts(comparison), c.bands) << c.name;
    EXPECT_EQ(compare::ComparisonExitCode(comparison), c.exit_code) << c.name;
    for (const compare::BandRatio& band : comparison.against_first[0].bands) {
      EXPECT_TRUE(band.has_interval) << c.name;
      // The interval has to enclose the ratio it belongs to. The slack of one part in ten thousand
      // keeps rounding from failing an interval whose end falls on the ratio.
      EXPECT_LE(band.low, band.ratio * 1.0001) << c.name;
      EXPECT_GE(band.high, band.ratio * 0.9999) << c.name;
    }
  }
}

TEST(BandComparison, ABandsRateIsItsBytesOverTheSumOfItsTimes) {
  ComparedRecord base = Record("a", 0, Unchanged), record = Record("b", 0, Unchanged);
  // Only SPB 8 slower, by 8.0 ms more: the band 1-8 takes its whole time.
  record.blocks[7].ms += 8.0;
  double base_ms = 0;
  for (int spb = 1; spb <= 8; ++spb) base_ms += base.blocks[size_t(spb - 1)].ms;
  // Both records read the same bytes, so these cancel and the ratio is base time over new time.
  // The base sum is 8 * 0.6 + 0.017 * 36 = 5.412 ms, giving 5.412 / 13.412, about 0.40. Averaging
  // the eight ratios of the single block sizes would give about 0.89 instead, so the two methods
  // cannot be confused here.
  EXPECT_DOUBLE_EQ(compare::BandRateRatio(base, record, compare::kBands[0]), base_ms / (base_ms + 8.0));
  EXPECT_DOUBLE_EQ(compare::BandRateRatio(base, record, compare::kBands[1]), 1.0);
}

TEST(BandComparison, TheSameRecordsAlwaysGiveTheSameIntervalsWhateverStandsBesideThem) {
  const ComparedRecord a = Record("a", 10, Unchanged), b = Record("b", 10, FourPercentSlower),
                       c = Record("c", 10, TenPercentFaster);
  const compare::Comparison pair = compare::CompareRecords({a, b}, 5);
  const compare::Comparison again = compare::CompareRecords({a, b}, 5);
  const compare::Comparison among_others = compare::CompareRecords({a, c, b}, 5);
  // The ends are compared for exact equality, so the random draws for a record may depend neither
  // on an earlier call nor on its place in the list. A generator that ran on from c's draws into
  // b's would fail the last two checks.
  for (size_t band = 0; band < compare::kBands.size(); ++band) {
    EXPECT_EQ(pair.against_first[0].bands[band].low, again.against_first[0].bands[band].low);
    EXPECT_EQ(pair.against_first[0].bands[band].high, again.against_first[0].bands[band].high);
    EXPECT_EQ(pair.against_first[0].bands[band].low, among_others.against_first[1].bands[band].low);
    EXPECT_EQ(pair.against_first[0].bands[band].high, among_others.against_first[1].bands[band].high);
  }
}

// Records of an older format, or of a log, have no pass times: their
// means are compared, and only a difference beyond the tolerance on its
// face is a verdict.
TEST(BandComparison, RecordsWithoutPassTimesCompareTheirTimesAndGiveNoInterval) {
  struct Case {
    double (*factor_of)(int);
    Verdict verdict;
  };
  // Without an interval, equal times stay Undecided instead of Same: a ratio of 1 alone does not
  // show how far the passes scatter. The other two have ratios of 0.8 and about 1.11, both further
  // from 1 than the tolerance of 5 percent.
  for (const Case& c : {Case{Unchanged, Verdict::Undecided}, Case{TwentyPercentSlower, Verdict::Slower},
                        Case{TenPercentFaster, Verdict::Faster}}) {
    ComparedRecord old = Record("old", 2, c.factor_of, settings::PassStatistic::Mean);
    // Only the second record loses its passes. The first keeps its own, so one side without pass
    // times is enough to leave the bands without an interval.
    for (compare::ComparedBlock& block : old.blocks) block.pass_ms.clear();
    const compare::Comparison comparison =
        compare::CompareRecords({Record("a", 2, Unchanged, settings::PassStatistic::Mean), old}, 5);
    for (const compare::BandRatio& band : comparison.against_first[0].bands) {
      EXPECT_FALSE(band.has_interval);
      EXPECT_EQ(band.verdict, c.verdict) << band.ratio;
    }
    const std::string table = compare::ComparisonTable({Record("a", 2, Unchanged), old}, comparison);
    EXPECT_NE(table.find("no interval: no pass times"), std::string::npos) << table;
  }
}

TEST(BandComparison, RecordsOfAnotherModeStatisticOrSectorSizeAreRefusedWithTheReason) {
  // Each record below differs from this one in a single property, so the refusal can name only
  // that one. The expected texts also fix the order: the refused record comes first, then the one
  // it was measured against.
  const ComparedRecord first = Record("a.json:1", 2, Unchanged);
  ComparedRecord sequential = Record("b.json:1", 2, Unchanged);
  sequential.read_mode = settings::ReadMode::Sequential;
  const ComparedRecord mean = Record("b.json:2", 2, Unchanged, settings::PassStatistic::Mean);
  ComparedRecord large = Record("c.log:3", 2, Unchanged);
  large.logical_sector_bytes = 4096;
  EXPECT_EQ(compare::ComparisonRefusal({first, sequential}),
            "b.json:1 cannot be compared with a.json:1: its reads are sequential, the first's repeat");
  EXPECT_EQ(compare::ComparisonRefusal({first, mean}),
            "b.json:2 cannot be compared with a.json:1: its times are the mean of the passes, the first's the median");
  EXPECT_EQ(compare::ComparisonRefusal({first, large}),
            "c.log:3 cannot be compared with a.json:1: its logical sectors are of 4096 bytes, the first's of 512");
  // A single record is refused as well, since there is nothing to compare it with.
  EXPECT_NE(compare::ComparisonRefusal({first}), "");
  ComparedRecord cached = Record("d", 2, Unchanged);
  // A difference in caching does not stop a comparison, unlike the three properties above.
  cached.cached = true;
  EXPECT_EQ(compare::ComparisonRefusal({first, cached}), "");
}

}  // namespace

namespace {

// The comparison's line for programs validates against the published
// schema, and names each record's knee: a drive whose every block size
// reads at one rate has its knee at SPB 1.
TEST(ComparisonReport, TheLineValidatesAndEachRecordNamesItsKnee) {
  ComparedRecord flat = Record("flat", 2, Unchanged);
  // Time in proportion to size means one rate throughout: 512 bytes in 0.01 ms is 51200 KB/s, with
  // a KB of 1000 bytes, the top rate expected in the table below. Only ms is replaced, so the knee
  // and the top rate have to come from it and not from the pass times.
  for (int spb = 1; spb <= measure::MaxSec; ++spb) flat.blocks[size_t(spb - 1)].ms = 0.01 * spb;
  const std::vector<ComparedRecord> records{Record("a", 2, Unchanged), flat};
  const compare::Comparison comparison = compare::CompareRecords(records, 5);
  const std::string line = compare::ComparisonJsonLine(records, comparison);
  EXPECT_EQ(testsupport::ResultsSchemaProblems(line), "");
  const nlohmann::json parsed = nlohmann::json::parse(line);
  EXPECT_EQ(parsed["records"][1]["knee"]["spb"], 1);
  // Here the fixed 0.6 ms weighs most on small blocks: SPB 1 reads about 830 KB/s and SPB 127
  // about 23570 KB/s, so the knee must lie above 1.
  EXPECT_GT(parsed["records"][0]["knee"]["spb"].get<int>(), 1);
  EXPECT_EQ(parsed["exit_code"], compare::ComparisonExitCode(comparison));
  EXPECT_NE(compare::ComparisonTable(records, comparison).find("  flat    SPB 1 (top 51200 KB/s)"), std::string::npos)
      << compare::ComparisonTable(records, comparison);
}

}  // namespace
