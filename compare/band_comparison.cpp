/*
 * Judges each record after the first by the summed read times of its bands. Callers ask
 * ComparisonRefusal first, since CompareRecords checks neither mode, statistic nor sector size.
 * CompareRecords takes each ratio from the recorded times and, when both records hold pass times,
 * puts an interval around it from resampled sums. VerdictOf grades that interval, and the worst
 * grade passes up from band to record to comparison, where ComparisonExitCode reads it. The random
 * draws start from fixed seeds and are used in loop order, so reordering the loops changes the
 * figures.
 */
#include "compare/band_comparison.h"

#include <algorithm>
#include <cmath>
#include <random>


namespace compare {

namespace {

const char* ModeName(settings::ReadMode mode) { return mode == settings::ReadMode::Sequential ? "sequential" : "repeat"; }
const char* StatisticName(settings::PassStatistic statistic) {
  return statistic == settings::PassStatistic::Median ? "median" : "mean";
}

double BandMs(const ComparedRecord& record, const Band& band) {
  double ms = 0;
  for (int spb = band.first_spb; spb <= band.last_spb; ++spb) ms += record.blocks[size_t(spb - 1)].ms;
  return ms;
}

// The statistic of passes drawn with replacement from a block's passes.
double ResampledTime(const std::vector<double>& passes, settings::PassStatistic statistic, std::mt19937_64& draws,
                     std::vector<double>& drawn) {
  // The caller lends drawn as scratch space, so its storage is reused from call to call. passes
  // must not be empty, as the draw below is taken modulo its size.
  drawn.resize(passes.size());
  // The standard fixes the output of mt19937_64 but not that of std::uniform_int_distribution, so
  // the plain remainder gives the same draws with every library.
  for (double& pass : drawn) pass = passes[size_t(draws() % passes.size())];
  if (statistic == settings::PassStatistic::Mean) {
    double sum = 0;
    for (const double pass : drawn) sum += pass;
    return sum / double(drawn.size());
  }
  const size_t middle = drawn.size() / 2;
  // nth_element leaves nothing larger before the middle, so the lower middle of an even count is
  // the maximum of the front part: 3, 1, 4, 2 gives upper 3 and front maximum 2, hence 2.5.
  std::nth_element(drawn.begin(), drawn.begin() + long(middle), drawn.end());
  const double upper = drawn[middle];
  if (drawn.size() % 2 == 1) return upper;
  return (upper + *std::max_element(drawn.begin(), drawn.begin() + long(middle))) / 2;
}

// The band's time in every resample of the record, each from its own draws.
std::vector<double> ResampledBandMs(const ComparedRecord& record, const Band& band, uint64_t seed) {
  std::mt19937_64 draws(seed);
  std::vector<double> sums(kBootstrapResamples, 0.0), drawn;
  for (double& sum : sums)
    for (int spb = band.first_spb; spb <= band.last_spb; ++spb)
      sum += ResampledTime(record.blocks[size_t(spb - 1)].pass_ms, record.statistic, draws, drawn);
  return sums;
}

Verdict VerdictOf(const BandRatio& ratio, double tolerance) {
  const double below = 1 - tolerance, above = 1 + tolerance;
  const double low = ratio.has_interval ? ratio.low : ratio.ratio;
  const double high = ratio.has_interval ? ratio.high : ratio.ratio;
  // At a tolerance of 5%, 0.90 to 0.94 is slower, 0.96 to 1.04 the same, and 0.93 to 0.97
  // undecided because it straddles 0.95.
  if (high < below) return Verdict::Slower;
  if (low > above) return Verdict::Faster;
  // Without an interval a difference within the tolerance cannot be told
  // from the passes' own spread.
  if (ratio.has_interval && low >= below && high <= above) return Verdict::Same;
  return Verdict::Undecided;
}

}  // namespace

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Same: return "same";
    case Verdict::Faster: return "faster";
    case Verdict::Undecided: return "undecided";
    case Verdict::Slower: return "slower";
  }
  return "";
}

std::string ComparisonRefusal(const std::vector<ComparedRecord>& records) {
  if (records.size() < 2) return "--compare needs two records at least, the first to compare the others with";
  const ComparedRecord& first = records.front();
  for (const ComparedRecord& record : records) {
    const std::string against = record.source + " cannot be compared with " + first.source + ": ";
    if (record.read_mode != first.read_mode)
      return against + "its reads are " + ModeName(record.read_mode) + ", the first's " + ModeName(first.read_mode);
    if (record.statistic != first.statistic)
      return against + "its times are the " + StatisticName(record.statistic) + " of the passes, the first's the " +
             StatisticName(first.statistic);
    if (record.logical_sector_bytes != first.logical_sector_bytes)
      return against + "its logical sectors are of " + std::to_string(record.logical_sector_bytes) +
             " bytes, the first's of " + std::to_string(first.logical_sector_bytes);
  }
  return "";
}

double BandRateRatio(const ComparedRecord& base, const ComparedRecord& record, const Band& band) {
  // Both records read the same bytes in a band, so these cancel and the times stand inverted: 10
  // ms for the base over 8 ms gives 1.25, a faster record.
  return BandMs(base, band) / BandMs(record, band);
}

Comparison CompareRecords(const std::vector<ComparedRecord>& records, double tolerance_percent) {
  Comparison comparison;
  comparison.tolerance_percent = tolerance_percent;
  if (records.size() < 2) return comparison;
  const double tolerance = tolerance_percent / 100;
  const ComparedRecord& first = records.front();
  const bool first_has_passes = first.HasPassTimes();
  // The first's resamples are drawn once and serve every record; a record
  // draws from a seed of its own, the same whatever its place, so that a
  // pair gives the same figures among any others.
  std::array<std::vector<double>, kBands.size()> first_resamples;
  if (first_has_passes)
    for (size_t b = 0; b < kBands.size(); ++b) first_resamples[b] = ResampledBandMs(first, kBands[b], kBootstrapSeed + b);
  for (size_t r = 1; r < records.size(); ++r) {
    const ComparedRecord& record = records[r];
    RecordVerdict verdict;
    verdict.record = r;
    const bool intervals = first_has_passes && record.HasPassTimes();
    for (size_t b = 0; b < kBands.size(); ++b) {
      BandRatio& ratio = verdict.bands[b];
      ratio.band = kBands[b];
      ratio.ratio = BandRateRatio(first, record, kBands[b]);
      ratio.has_interval = intervals;
      // Without an interval both ends rest on the ratio itself, so the picture can use them
      // unconditionally.
      ratio.low = ratio.high = ratio.ratio;
      if (intervals) {
        // The offset keeps these seeds apart from the first record's. With a shared seed, records
        // of equal pass counts would draw the same pass positions and their resamples would not be
        // independent.
        const std::vector<double> own = ResampledBandMs(record, kBands[b], kBootstrapSeed + 0x100 + b);
        std::vector<double> ratios(own.size());
        for (size_t i = 0; i < own.size(); ++i) ratios[i] = first_resamples[b][i] / own[i];
        std::sort(ratios.begin(), ratios.end());
        // Of 2000 sorted ratios the tail is 50, so the ends are entries 50 and 1949, with 50
        // ratios left out on either side.
        const size_t tail = size_t(std::lround(0.025 * double(ratios.size())));
        ratio.low = ratios[tail];
        ratio.high = ratios[ratios.size() - 1 - tail];
      }
      ratio.verdict = VerdictOf(ratio, tolerance);
      // std::max picks the worse verdict only because the enumerators run from best to worst.
      verdict.worst = std::max(verdict.worst, ratio.verdict);
    }
    comparison.worst = std::max(comparison.worst, verdict.worst);
    comparison.against_first.push_back(verdict);
  }
  return comparison;
}

int ComparisonExitCode(const Comparison& comparison) {
  if (comparison.worst == Verdict::Slower) return 3;
  if (comparison.worst == Verdict::Undecided) return 4;
  return 0;
}

}  // namespace compare
