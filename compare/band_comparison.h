#pragma once
// Records compared with the first, band of block sizes by band: each band's
// rate is the bytes of one read of each of its block sizes over the sum of
// their times, and the ratio of a record's band rate to the first's gets a
// 95% interval from a bootstrap over each block size's passes. A band is
// the same when its whole interval lies within the tolerance, slower or
// faster when wholly beyond it, undecided otherwise.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "compare/compared_record.h"

namespace compare {

struct Band {
  int first_spb = 0;
  int last_spb = 0;
};
constexpr std::array<Band, 4> kBands = {{{1, 8}, {9, 32}, {33, 64}, {65, 127}}};

constexpr int kBootstrapResamples = 2000;
// The bootstrap's draws are the same every time, so that the same records
// always give the same intervals; nothing secret hangs on them.
constexpr uint64_t kBootstrapSeed = 0x5EED'2026'0C0Du;
constexpr double kDefaultTolerancePercent = 5.0;

enum class Verdict : uint8_t { Same, Faster, Undecided, Slower };   // from best to worst
const char* VerdictName(Verdict verdict);   // "same", "faster", "undecided", "slower"

struct BandRatio {
  Band band{};
  double ratio = 1;           // the record's band rate over the first's
  bool has_interval = false;  // false when either record has no pass times
  double low = 1, high = 1;   // the ratio's 95% interval, with has_interval
  Verdict verdict = Verdict::Undecided;
};

struct RecordVerdict {
  size_t record = 0;          // its index among the records compared (from 1; 0 is the first)
  std::array<BandRatio, kBands.size()> bands{};
  Verdict worst = Verdict::Same;   // the worst of its bands
};

struct Comparison {
  double tolerance_percent = kDefaultTolerancePercent;
  std::vector<RecordVerdict> against_first;   // one for each record after the first
  Verdict worst = Verdict::Same;              // the worst band of every record
};

// Why the records cannot be compared (a record of another mode, statistic
// or logical sector size than the first, naming it and both values); empty
// when they can. Fewer than two records cannot be compared either.
std::string ComparisonRefusal(const std::vector<ComparedRecord>& records);

// The ratio of a band's rate, record over base, from their recorded times.
double BandRateRatio(const ComparedRecord& base, const ComparedRecord& record, const Band& band);

// Every record after the first against the first (refused records aside:
// ComparisonRefusal first).
Comparison CompareRecords(const std::vector<ComparedRecord>& records, double tolerance_percent);

// The program's exit code for the comparison: 0 when every band of every
// record is the same or faster, 3 when any is slower, 4 when none is slower
// and any is undecided.
int ComparisonExitCode(const Comparison& comparison);

}  // namespace compare
