#pragma once
// One recorded drive as the comparison sees it, whichever file it came
// from: a drive line of a results file (of any format) or a test of a log.
// A log holds no pass times, so its blocks carry their times alone.
#include <array>
#include <string>
#include <vector>

#include "measure/rate_curve.h"
#include "settings/pass_statistic.h"
#include "settings/run_settings.h"

namespace compare {

struct ComparedBlock {
  double ms = 0;                  // the time of one read, as recorded (the record's statistic)
  std::vector<double> pass_ms;    // every pass, as measured; empty when the file has none
};

struct ComparedRecord {
  std::string source;             // as named on the command line: "a.json:2", "old.log:C"
  std::string host;               // the host it was measured on, "" where the file does not say
  std::string drive;              // the device or image path, or "C:" where no path is known
  char drive_letter = 'C';
  std::string comment;            // the record's comment, mode tag first
  int format_version = 0;         // of a results line; 0 for a log
  settings::ReadMode read_mode = settings::ReadMode::Repeat;
  settings::PassStatistic statistic = settings::PassStatistic::Mean;
  int logical_sector_bytes = 512;
  bool cached = false;
  bool holes = false;
  std::array<ComparedBlock, measure::MaxSec> blocks{};   // entry i-1: SPB i

  bool HasPassTimes() const;
  double Rate(int spb) const;     // KB/s of the recorded time
};

// "host drive", cut to the 50 characters a legend's comment holds.
std::string LegendComment(const ComparedRecord& record);

}  // namespace compare
